"""Built-in templates beside Basic Light and Basic Dark: each starts a kind of timeline
with a few sample events that show its character and are meant to be replaced."""

from timeline import Timeline, bc, color, day, font, points, value


def project_plan():
    t = Timeline()
    owner = t.property("Owner")
    done = t.property("Done (%)", "number(0,0,100)")
    index = t.index_style("Quarters and weeks", [("quarter", "quarter", True), ("week", "firstDayOfWeek", False)])
    t.display_state = {"index-style-id": index}
    t.document_style = {
        "background.color": color("FFFFFF"),
        "timeIndex.text.primaryFont": font("DejaVu Sans", "DejaVuSans", 12),
        "sectionHeaders.topLevelStyle": value("left"),
        "grid.track.style": value("dashed"),
        "layout.height.event.span": points(26.0),
    }
    t.section_default = {
        "header.color": color("1F4E79"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 13),
    }
    t.point_style = {
        "graphic.color": color("C0392B"),
        "graphic.style.point": value(":flagRight"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 12),
        "title.position": value("afterGraphic"),
        "dateLabeling": value("md"),
    }
    t.span_style = {
        "graphic.color": color("2E86C1"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans", 12),
        "title.position": value("insideLeft"),
        "graphic.style.spanStart": value("rectangular"),
        "graphic.style.spanEnd": value("rectangular"),
    }
    plan = t.section("Planning", colour="2E86C1")
    build = t.section("Build", colour="17A589")
    launch = t.section("Launch", colour="CA6F1E")
    t.event(plan, day(2027, 1, 4), "Scope and goals", day(2027, 1, 25), props={owner: "Lead", done: 100})
    t.event(plan, day(2027, 1, 18), "Design", day(2027, 2, 22), props={owner: "Design", done: 60})
    t.event(plan, day(2027, 2, 22), "Plan approved", tags={"milestone"})
    t.event(build, day(2027, 2, 22), "First version", day(2027, 4, 19), props={owner: "Team", done: 20})
    t.event(build, day(2027, 4, 19), "Testing", day(2027, 5, 17), start_formula="add(8,week,date(2027-02-22))",
            end_formula="add(4,week,start)", props={owner: "Team"},
            description="<p>Starts eight weeks after the build begins: move the build and this follows.</p>")
    t.event(launch, day(2027, 5, 24), "Release", tags={"milestone"})
    return t


def history():
    t = Timeline()
    source = t.property("Source")
    t.document_style = {
        "background.color": color("F4EDE1"),
        "timeIndex.text.primaryFont": font("DejaVu Serif", "DejaVuSerif", 13),
        "sectionHeaders.topLevelStyle": value("top"),
    }
    t.section_default = {
        "header.color": color("6E2C00"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif-Bold", 14),
    }
    t.point_style = {
        "graphic.color": color("6E2C00"),
        "graphic.style.point": value(":diamond"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif", 13),
        "title.position": value("afterGraphic"),
        "dateLabeling": value("y"),
    }
    t.span_style = {
        "graphic.color": color("B9770E"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif", 13),
        "title.position": value("insideLeft"),
        "dateLabeling": value("y"),
    }
    age = t.section("An age", colour="935116")
    person = t.section("A life", colour="6E2C00")
    t.event(age, bc(500), "A long period", day(100), props={source: "Where this comes from"})
    t.event(person, bc(100), "A life", bc(44), description="<p>Dates before Christ are typed as <b>100 BC</b>.</p>")
    t.event(person, bc(70), "A turning point", props={source: "A chronicle"})
    t.event(age, day(30), "An event after the turn of the era")
    return t


def presentation():
    t = Timeline()
    t.document_style = {
        "background.color": color("14213D"),
        "timeIndex.text.primaryFont": font("DejaVu Sans", "DejaVuSans-Bold", 18),
        "timeIndex.text.color": color("E5E5E5"),
        "sectionHeaders.topLevelStyle": value("top"),
        "layout.height.event.point": points(40.0),
        "layout.height.event.span": points(54.0),
        "layout.height.sectionHeader": points(40.0),
        "layout.height.verticalGap": points(12.0),
    }
    t.section_default = {
        "header.color": color("FCA311"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 24),
    }
    t.point_style = {
        "graphic.color": color("FCA311"),
        "graphic.style.point": value(":circle"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 26),
        "title.position": value("afterGraphic"),
    }
    t.span_style = {
        "graphic.color": color("3A86FF"),
        "title.text.baseFont": font("DejaVu Sans", "DejaVuSans-Bold", 26),
        "title.position": value("insideCentered"),
        "graphic.style.spanStart": value("roundedRect"),
        "graphic.style.spanEnd": value("roundedRect"),
    }
    story = t.section("The story")
    t.event(story, day(2027, 1, 1), "Beginning", day(2027, 4, 1))
    t.event(story, day(2027, 4, 1), "Turning point")
    t.event(story, day(2027, 5, 1), "Outcome", day(2027, 9, 1))
    return t


TEMPLATES = {
    "Project Plan": project_plan,
    "History": history,
    "Presentation": presentation,
}
