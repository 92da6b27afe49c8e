"""Family History: five generations of an invented family, one section for each line, in warm sepia."""

from timeline import Timeline, color, day, font, points, value


def build():
    t = Timeline()
    place = t.property("Place")
    age = t.property("Age", "number(0,0,130)")

    t.document_style = {
        "background.color": color("FBF6EE"),
        "timeIndex.text.primaryFont": font("DejaVu Serif", "DejaVuSerif-Italic", 13),
        "sectionHeaders.topLevelStyle": value("left"),
        "leftPanel.widths": points("110 120"),
        "layout.height.event.point": points(22.0),
        "layout.height.event.span": points(24.0),
    }
    t.section_default = {
        "header.color": color("5B4636"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif-BoldItalic", 15),
    }
    t.point_style = {
        "graphic.color": color("8E5B3B"),
        "graphic.style.point": value(":circle"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans", 12),
        "title.position": value("afterGraphic"),
    }
    t.span_style = {
        "graphic.color": color("C9A27E"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans", 12),
        "title.position": value("insideLeft"),
        "graphic.style.spanType": value("thinAtTop"),
        "graphic.style.spanStart": value("roundedRect"),
        "graphic.style.spanEnd": value("roundedRect"),
    }

    ashdown = t.section("The Ashdowns", tags={"paternal"},
                        description="<p>Millers, then railwaymen, from the Wensley valley.</p>")
    thomas = t.section("Thomas and Mary", ashdown, colour="8E5B3B")
    william = t.section("William and Ada", ashdown, colour="A86F4A")
    keller = t.section("The Kellers", tags={"maternal"},
                       description="<p>Clockmakers who came from the Black Forest by way of Hull.</p>")
    johann = t.section("Johann and Liesel", keller, colour="4F7A63")
    clara = t.section("Clara and her sisters", keller, colour="6A9A7E")
    joined = t.section("One family", colour="7B5EA7")
    grandparents = t.section("Edward and Ruth", joined, colour="7B5EA7")
    parents = t.section("Anne and David", joined, colour="9C7CC4")

    # Thomas and Mary.
    t.event(thomas, day(1838, 3, 2), "Thomas Ashdown", day(1901, 11, 20), tags={"life"}, props={age: 63})
    t.event(thomas, day(1841, 7, 14), "Mary Pell", day(1915, 2, 6), tags={"life"}, props={age: 73})
    t.event(thomas, day(1862, 6, 9), "Thomas and Mary marry", tags={"marriage"}, icon="bookmark",
            props={place: "St Oswald's, Wensley"},
            description="<p>The register gives Thomas as <i>miller's labourer</i>; Mary signs with a cross.</p>")
    t.event(thomas, day(1863, 1, 1), "Tenancy of Low Mill", day(1888, 1, 1), tags={"work"},
            props={place: "Low Mill"})
    t.event(thomas, day(1888, 5, 1), "Move to the railway town", tags={"move"}, icon="rightChevron",
            props={place: "Darlington"})

    # William and Ada.
    t.event(william, day(1866, 4, 30), "William Ashdown born", tags={"birth"}, icon="star", props={place: "Low Mill"})
    t.event(william, day(1866, 4, 30), "William Ashdown", day(1940, 12, 3), tags={"life"}, props={age: 74})
    t.event(william, day(1866, 4, 30), "William comes of age", tags={"milestone"},
            start_formula="add(21,year,date(1866-04-30))", end_formula="start",
            description="<p>Worked out from his birth date: twenty-one years on.</p>")
    t.event(william, day(1884, 9, 1), "Fireman on the North Eastern Railway", day(1929, 4, 30),
            tags={"work"}, props={place: "Darlington"})
    t.event(william, day(1891, 8, 15), "William marries Ada Thorne", tags={"marriage"}, icon="bookmark")
    t.event(william, day(1870, 2, 11), "Ada Thorne", day(1952, 6, 30), tags={"life"}, props={age: 82})
    t.event(william, day(1914, 8, 4), "Ada runs the corner shop", day(1919, 6, 28), tags={"work"})

    # Johann and Liesel.
    t.event(johann, day(1849, 10, 5), "Johann Keller", day(1921, 1, 17), tags={"life"}, props={age: 71})
    t.event(johann, day(1853, 5, 22), "Liesel Brandt", day(1930, 9, 9), tags={"life"}, props={age: 77})
    t.event(johann, day(1872, 11, 2), "Johann and Liesel marry", tags={"marriage"}, icon="bookmark",
            props={place: "Furtwangen"})
    t.event(johann, day(1880, 4, 1), "Crossing to England", tags={"move"}, icon="rightChevron",
            props={place: "Hull"},
            description="<p>They sail from Rotterdam with two children and <b>a crate of tools</b>.</p>")
    t.event(johann, day(1881, 3, 1), "Keller & Sons, clockmakers", day(1936, 12, 31), tags={"work"},
            props={place: "York"})

    # Clara and her sisters.
    t.event(clara, day(1874, 8, 8), "Greta Keller", day(1957, 3, 3), tags={"life"})
    t.event(clara, day(1877, 1, 19), "Hanna Keller", day(1963, 10, 1), tags={"life"})
    t.event(clara, day(1884, 12, 24), "Clara Keller born", tags={"birth"}, icon="star", props={place: "York"})
    t.event(clara, day(1884, 12, 24), "Clara Keller", day(1971, 5, 5), tags={"life"}, props={age: 86})
    t.event(clara, day(1902, 9, 1), "Clara trains as a teacher", day(1904, 7, 1), tags={"school"})
    t.event(clara, day(1916, 1, 1), "Hanna nurses in France", day(1918, 12, 1), tags={"war", "work"},
            props={place: "Étaples"})
    t.event(clara, day(1909, 4, 17), "Clara marries Arthur Ashdown", tags={"marriage"}, icon="bookmark",
            description="<p>William's younger brother: the two families meet at last.</p>")

    # Edward and Ruth.
    t.event(grandparents, day(1912, 6, 3), "Edward Ashdown born", tags={"birth"}, icon="star", props={place: "York"})
    t.event(grandparents, day(1912, 6, 3), "Edward Ashdown", day(1994, 8, 12), tags={"life"}, props={age: 82})
    t.event(grandparents, day(1915, 2, 20), "Ruth Marsh", day(2003, 1, 29), tags={"life"}, props={age: 87})
    t.event(grandparents, day(1939, 9, 3), "Edward in the Royal Engineers", day(1945, 11, 1), tags={"war"},
            icon="caution")
    t.event(grandparents, day(1940, 3, 30), "Edward and Ruth marry", tags={"marriage"}, icon="bookmark",
            props={place: "York register office"})
    t.event(grandparents, day(1941, 1, 1), "Ruth at the Rowntree works", day(1946, 1, 1), tags={"work"},
            props={place: "York"})
    t.event(grandparents, day(1948, 10, 1), "The house on Holgate Road", day(1994, 8, 12), tags={"home"},
            props={place: "York"},
            description="<p>Bought for £1,150. Every Christmas until 1993 was held here.</p>")

    # Anne and David.
    t.event(parents, day(1946, 7, 7), "Anne Ashdown born", tags={"birth"}, icon="star", props={place: "York"})
    t.event(parents, day(1944, 11, 12), "David Oyelaran born", tags={"birth"}, icon="star", props={place: "Lagos"})
    t.event(parents, day(1963, 9, 1), "David comes to study in Leeds", tags={"move", "school"}, icon="rightChevron",
            props={place: "Leeds"})
    t.event(parents, day(1964, 10, 1), "Anne at teacher training college", day(1967, 7, 1), tags={"school"})
    t.event(parents, day(1969, 5, 24), "Anne and David marry", tags={"marriage"}, icon="bookmark",
            props={place: "Leeds"})
    t.event(parents, day(1971, 2, 2), "Daughter Grace born", tags={"birth"}, icon="star")
    t.event(parents, day(1974, 9, 19), "Son Samuel born", tags={"birth"}, icon="star")
    t.event(parents, day(1975, 1, 1), "Family moves to Bristol", tags={"move"}, icon="rightChevron",
            props={place: "Bristol"})
    t.event(parents, day(1975, 9, 1), "Anne teaches in Fishponds", day(2006, 7, 21), tags={"work"},
            props={place: "Bristol"})
    t.event(parents, day(2009, 5, 24), "Ruby wedding in Bristol", tags={"marriage"}, icon="bookmark",
            description="<p>Forty years on, with <b>every album</b> from Holgate Road laid out on the table.</p>")
    t.fitted_view(center="1914-03-15", points_per_day=3.366724, index_style="#year")
    return t
