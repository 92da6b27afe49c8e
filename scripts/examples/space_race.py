"""The Space Race: two programmes from Sputnik to the handshake in orbit, on a night-sky theme."""

from timeline import Timeline, color, day, font, points, value


def build():
    t = Timeline()
    craft = t.property("Spacecraft")
    crew = t.property("Crew", "number(0,0,*)")

    t.document_style = {
        "background.color": color("101624"),
        "timeIndex.text.primaryFont": font("DejaVu Sans", "DejaVuSans", 13),
        "timeIndex.text.color": color("C9D3E6"),
        "sectionHeaders.topLevelStyle": value("left"),
        "leftPanel.widths": points("100 120"),
        "grid.track.style": value("none"),
        "layout.height.event.point": points(21.0),
        "layout.height.event.span": points(26.0),
        "layout.height.sectionHeader": points(26.0),
    }
    t.section_default = {
        "header.color": color("2B3A5C"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 14),
    }
    t.point_style = {
        "graphic.color": color("F2C94C"),
        "graphic.style.point": value(":star"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans", 12),
        "title.position": value("afterGraphic"),
        "dateLabeling": value("ym"),
    }
    t.span_style = {
        "graphic.color": color("56CCF2"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans", 12),
        "title.position": value("insideLeft"),
        "graphic.style.spanType": value("thinAtBottom"),
    }

    soviet = t.section("Soviet Union", description="<p>OKB-1 under Sergei Korolev, and its rivals.</p>")
    soviet_crewed = t.section("Crewed flights", soviet, colour="E05A47")
    soviet_probes = t.section("Satellites and probes", soviet, colour="F2994A")
    america = t.section("United States", description="<p>NASA from October 1958.</p>")
    programmes = t.section("Programmes", america, colour="2D9CDB")
    us_crewed = t.section("Crewed flights", america, colour="6FCF97")
    us_probes = t.section("Satellites and probes", america, colour="BB6BD9")
    together = t.section("Together", colour="F2C94C")

    # Soviet probes.
    t.event(soviet_probes, day(1957, 10, 4), "Sputnik 1", tags={"first", "orbit"}, props={craft: "PS-1", crew: 0},
            description="<p>The first artificial satellite: a polished sphere with four antennas whose "
                        "<b>beep</b> anyone with a radio could hear.</p>")
    t.event(soviet_probes, day(1957, 11, 3), "Sputnik 2 carries Laika", tags={"first", "animal"},
            props={craft: "Sputnik 2"})
    t.event(soviet_probes, day(1959, 1, 2), "Luna 1 passes the Moon", tags={"moon"})
    t.event(soviet_probes, day(1959, 9, 14), "Luna 2 strikes the Moon", tags={"first", "moon"}, icon="burst")
    t.event(soviet_probes, day(1959, 10, 7), "Luna 3 sees the far side", tags={"first", "moon"}, icon="lightbulb",
            description="<p>The first pictures of the side of the Moon that never faces the Earth.</p>")
    t.event(soviet_probes, day(1960, 8, 19), "Belka and Strelka return", tags={"animal"})
    t.event(soviet_probes, day(1966, 2, 3), "Luna 9 lands softly", tags={"first", "moon"}, icon="check")
    t.event(soviet_probes, day(1970, 9, 12), "Luna 16 returns soil", day(1970, 9, 25), tags={"moon", "sample"})
    t.event(soviet_probes, day(1970, 11, 17), "Lunokhod 1 on the Moon", day(1971, 9, 15), tags={"first", "moon"},
            props={craft: "Lunokhod 1"})
    t.event(soviet_probes, day(1970, 12, 15), "Venera 7 lands on Venus", tags={"first", "planet"})

    # Soviet crewed flights.
    t.event(soviet_crewed, day(1961, 4, 12), "Gagarin orbits the Earth", tags={"first", "orbit", "crewed"},
            props={craft: "Vostok 1", crew: 1}, icon="flagRight",
            description="<p><b>Yuri Gagarin</b> makes one orbit in 108 minutes. "
                        "<i>Poyekhali!</i> – Let's go!</p>")
    t.event(soviet_crewed, day(1961, 8, 6), "Vostok 2: a day in orbit", tags={"crewed"}, props={crew: 1})
    t.event(soviet_crewed, day(1963, 6, 16), "Tereshkova, first woman in space", tags={"first", "crewed"},
            props={craft: "Vostok 6", crew: 1}, icon="flagRight")
    t.event(soviet_crewed, day(1964, 10, 12), "Voskhod 1 flies three", tags={"first", "crewed"}, props={crew: 3})
    t.event(soviet_crewed, day(1965, 3, 18), "Leonov walks in space", tags={"first", "crewed", "eva"},
            props={craft: "Voskhod 2", crew: 2}, icon="flagRight",
            description="<p>Twelve minutes outside; his swollen suit barely lets him back into the airlock.</p>")
    t.event(soviet_crewed, day(1967, 4, 24), "Soyuz 1 lost", tags={"loss", "crewed"}, icon="x", props={crew: 1})
    t.event(soviet_crewed, day(1969, 1, 16), "Soyuz 4 and 5 swap crews", tags={"docking", "crewed"})
    t.event(soviet_crewed, day(1969, 2, 21), "N1 rocket failures", day(1972, 11, 24), tags={"moon", "loss"},
            description="<p>Four launches of the Soviet Moon rocket, four failures.</p>")
    t.event(soviet_crewed, day(1971, 4, 19), "Salyut 1, first space station", day(1971, 10, 11),
            tags={"first", "station"})
    t.event(soviet_crewed, day(1971, 6, 30), "Soyuz 11 crew lost", tags={"loss", "crewed"}, icon="x",
            props={crew: 3})

    # American programmes.
    t.event(programmes, day(1958, 10, 1), "NASA founded", tags={"agency"}, icon="flagLeft")
    t.event(programmes, day(1958, 10, 7), "Project Mercury", day(1963, 5, 16), tags={"mercury"})
    t.event(programmes, day(1961, 5, 25), "Kennedy: a man on the Moon", tags={"moon"}, icon="chat",
            description="<p>“Before this decade is out” – the goal set before Congress.</p>")
    t.event(programmes, day(1965, 3, 23), "Project Gemini", day(1966, 11, 16), tags={"gemini"})
    t.event(programmes, day(1967, 1, 27), "Apollo 1 fire", tags={"loss", "apollo"}, icon="x", props={crew: 3})
    t.event(programmes, day(1968, 10, 11), "Apollo flights", day(1972, 12, 20), tags={"apollo"},
            description="<p>Eleven crewed flights; six land on the Moon.</p>")
    t.event(programmes, day(1973, 5, 14), "Skylab", day(1979, 7, 12), tags={"station"})

    # American crewed flights.
    t.event(us_crewed, day(1961, 5, 5), "Shepard's suborbital hop", tags={"crewed"},
            props={craft: "Freedom 7", crew: 1})
    t.event(us_crewed, day(1962, 2, 20), "Glenn orbits the Earth", tags={"orbit", "crewed"},
            props={craft: "Friendship 7", crew: 1})
    t.event(us_crewed, day(1965, 6, 3), "White's spacewalk", tags={"eva", "crewed"}, props={craft: "Gemini 4"})
    t.event(us_crewed, day(1965, 12, 15), "Gemini 6A meets Gemini 7", tags={"first", "rendezvous", "crewed"})
    t.event(us_crewed, day(1966, 3, 16), "Gemini 8 docks", tags={"first", "docking", "crewed"})
    t.event(us_crewed, day(1968, 12, 21), "Apollo 8 around the Moon", tags={"first", "moon", "crewed"},
            props={craft: "Apollo 8", crew: 3}, icon="star",
            description="<p>Three men see the whole Earth, and take <i>Earthrise</i>.</p>")
    t.event(us_crewed, day(1969, 7, 16), "Apollo 11", day(1969, 7, 24), tags={"moon", "crewed"},
            props={craft: "Columbia and Eagle", crew: 3})
    t.event(us_crewed, day(1969, 7, 20), "First steps on the Moon", tags={"first", "moon", "crewed"},
            props={craft: "Eagle", crew: 2}, icon="flagRight",
            description="<p><b>Neil Armstrong</b> and <b>Buzz Aldrin</b> land in the Sea of Tranquility; "
                        "Michael Collins waits in orbit.</p><p>See also "
                        "<a href=\"https://www.nasa.gov/mission/apollo-11/\">the mission page</a>.</p>")
    t.event(us_crewed, day(1969, 11, 19), "Apollo 12 lands by Surveyor 3", tags={"moon", "crewed"}, props={crew: 3})
    t.event(us_crewed, day(1970, 4, 11), "Apollo 13", day(1970, 4, 18), tags={"crewed"}, icon="caution",
            props={crew: 3}, description="<p>An oxygen tank bursts; the crew comes home in the lunar module.</p>")
    t.event(us_crewed, day(1971, 7, 30), "Apollo 15 drives the rover", tags={"moon", "crewed"}, props={crew: 3})
    t.event(us_crewed, day(1972, 12, 11), "Apollo 17, the last landing", tags={"moon", "crewed"}, props={crew: 3},
            start_formula="add(4,day,date(1972-12-07))", end_formula="start")

    # American satellites and probes.
    t.event(us_probes, day(1957, 12, 6), "Vanguard TV-3 explodes", tags={"loss"}, icon="x")
    t.event(us_probes, day(1958, 1, 31), "Explorer 1 finds radiation belts", tags={"orbit"},
            props={craft: "Explorer 1"})
    t.event(us_probes, day(1960, 4, 1), "TIROS 1 weather satellite", tags={"first", "orbit"})
    t.event(us_probes, day(1962, 7, 10), "Telstar relays television", tags={"first", "orbit"})
    t.event(us_probes, day(1962, 12, 14), "Mariner 2 passes Venus", tags={"first", "planet"})
    t.event(us_probes, day(1965, 7, 15), "Mariner 4 pictures Mars", tags={"first", "planet"})
    t.event(us_probes, day(1966, 6, 2), "Surveyor 1 lands", tags={"moon"})

    # Together.
    t.event(together, day(1975, 7, 17), "Apollo–Soyuz handshake", tags={"docking", "crewed"},
            props={craft: "Apollo and Soyuz 19", crew: 5}, icon="check",
            description="<p>The race ends with a handshake through an open hatch.</p>")
    t.fitted_view(center="1965-09-14", points_per_day=31.898143, index_style="#year")
    return t
