"""Ancient Rome: a thousand years across the turn of the era, in serif type on parchment."""

from timeline import Timeline, bc, color, day, font, points, value


def build():
    t = Timeline()
    place = t.property("Place")
    years = t.property("Length in years", "number(0,0,*)")

    t.document_style = {
        "background.color": color("F6EFDF"),
        "timeIndex.text.primaryFont": font("DejaVu Serif", "DejaVuSerif", 14),
        "timeIndex.text.alignment": value("leading"),
        "sectionHeaders.topLevelStyle": value("left"),
        "leftPanel.widths": points("110 120"),
        "layout.height.event.point": points(22.0),
        "layout.height.event.span": points(30.0),
        "layout.height.sectionHeader": points(28.0),
    }
    t.section_default = {
        "header.color": color("7A2E1D"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif-Bold", 15),
    }
    t.point_style = {
        "graphic.color": color("7A2E1D"),
        "graphic.style.point": value(":diamond"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif", 13),
        "title.position": value("afterGraphic"),
        "dateLabeling": value("y"),
    }
    t.span_style = {
        "graphic.color": color("B5835A"),
        "title.text.baseFont": font("DejaVu Serif", "DejaVuSerif", 13),
        "title.position": value("insideLeft"),
        "graphic.style.spanStart": value("roundedRect"),
        "graphic.style.spanEnd": value("roundedRect"),
    }

    kingdom = t.section("Kings and Republic", description="<p>From the legendary founding to the civil wars.</p>")
    politics = t.section("Politics and law", kingdom, colour="8C3B2A")
    wars = t.section("Wars and conquest", kingdom, colour="A0522D")
    empire = t.section("Empire")
    rulers = t.section("Emperors", empire, colour="6B3FA0")
    works = t.section("Building and culture", empire, colour="2F6F5E")
    end = t.section("The late empire")
    late = t.section("Division and fall", end, colour="555555")

    # Kings and Republic: politics.
    t.event(politics, bc(753, 4, 21), "Traditional founding of Rome", tags={"legend"}, props={place: "Palatine Hill"},
            icon="flagRight",
            description="<p>The date later writers settled on for the founding by <b>Romulus</b>. "
                        "Archaeology finds huts on the Palatine a good deal earlier.</p>")
    t.event(politics, bc(753), "Rule of the kings", bc(509), tags={"monarchy"}, props={years: 244},
            description="<p>Seven kings in the tradition, the last of them <i>Tarquinius Superbus</i>.</p>")
    t.event(politics, bc(509), "Republic founded", tags={"republic"}, icon="star",
            description="<p>The last king is driven out; two <b>consuls</b>, elected each year, take his place.</p>")
    t.event(politics, bc(494), "First secession of the plebs", tags={"republic", "conflict"})
    t.event(politics, bc(450), "Twelve Tables", tags={"law"}, props={place: "Forum"},
            description="<p>Rome's first written law, set up in the Forum for all to read.</p>")
    t.event(politics, bc(367), "Licinian–Sextian laws", tags={"law"})
    t.event(politics, bc(287), "Hortensian law", tags={"law"},
            description="<p>Decisions of the plebeian assembly bind every citizen.</p>")
    t.event(politics, bc(133), "Tiberius Gracchus tribune", tags={"reform", "conflict"})
    t.event(politics, bc(123), "Gaius Gracchus tribune", tags={"reform"})
    t.event(politics, bc(82), "Sulla dictator", bc(79), tags={"dictator"}, props={years: 3})
    t.event(politics, bc(63), "Catiline conspiracy", tags={"conflict"}, props={place: "Rome"})
    t.event(politics, bc(60), "First Triumvirate", bc(53), tags={"alliance"})
    t.event(politics, bc(49, 1, 10), "Caesar crosses the Rubicon", tags={"civil war"}, icon="caution",
            props={place: "Rubicon river"})
    t.event(politics, bc(44, 3, 15), "Assassination of Julius Caesar", tags={"civil war"}, icon="x",
            props={place: "Theatre of Pompey"},
            description="<p>Killed at a meeting of the Senate on the <b>Ides of March</b>.</p>")
    t.event(politics, bc(43, 11, 27), "Second Triumvirate", bc(33), tags={"alliance"})

    # Kings and Republic: wars.
    t.event(wars, bc(390, 7, 18), "Gauls sack Rome", tags={"defeat"}, icon="burst")
    t.event(wars, bc(343), "Samnite Wars", bc(290), tags={"italy"}, props={years: 53})
    t.event(wars, bc(280), "War with Pyrrhus", bc(275), tags={"italy"})
    t.event(wars, bc(264), "First Punic War", bc(241), tags={"carthage"}, props={years: 23})
    t.event(wars, bc(218), "Second Punic War", bc(201), tags={"carthage"}, props={years: 17},
            description="<p>Hannibal crosses the Alps and wins at Trebia, Trasimene and Cannae, "
                        "yet Rome outlasts him.</p>")
    t.event(wars, bc(216, 8, 2), "Battle of Cannae", tags={"carthage", "defeat"}, icon="burst",
            props={place: "Apulia"})
    t.event(wars, bc(202, 10, 19), "Battle of Zama", tags={"carthage", "victory"}, icon="check")
    t.event(wars, bc(149), "Third Punic War", bc(146), tags={"carthage"})
    t.event(wars, bc(146), "Carthage and Corinth destroyed", tags={"victory"})
    t.event(wars, bc(91), "Social War", bc(87), tags={"italy"})
    t.event(wars, bc(73), "Revolt of Spartacus", bc(71), tags={"revolt"}, props={place: "Capua"})
    t.event(wars, bc(58), "Caesar's Gallic War", bc(50), tags={"gaul"}, props={years: 8},
            description="<p>Told in Caesar's own <i>Commentaries</i>, written in the third person.</p>")
    t.event(wars, bc(52), "Siege of Alesia", tags={"gaul", "victory"})
    t.event(wars, bc(48, 8, 9), "Battle of Pharsalus", tags={"civil war"}, props={place: "Thessaly"})
    t.event(wars, bc(31, 9, 2), "Battle of Actium", tags={"civil war", "victory"}, icon="check",
            description="<p>Octavian's fleet under <b>Agrippa</b> defeats Antony and Cleopatra.</p>")

    # Empire: emperors.
    t.event(rulers, bc(27, 1, 16), "Augustus", day(14, 8, 19), tags={"julio-claudian"}, props={years: 41},
            description="<p>The Senate grants Octavian the name <b>Augustus</b>; the Principate begins.</p>")
    t.event(rulers, day(14, 9, 18), "Tiberius", day(37, 3, 16), tags={"julio-claudian"})
    t.event(rulers, day(41, 1, 24), "Claudius", day(54, 10, 13), tags={"julio-claudian"})
    t.event(rulers, day(54, 10, 13), "Nero", day(68, 6, 9), tags={"julio-claudian"})
    t.event(rulers, day(69), "Year of the Four Emperors", tags={"civil war"}, icon="caution")
    t.event(rulers, day(69, 12, 21), "Vespasian", day(79, 6, 23), tags={"flavian"})
    t.event(rulers, day(98, 1, 27), "Trajan", day(117, 8, 8), tags={"nerva-antonine"}, props={years: 19},
            description="<p>Under Trajan the empire reaches its <b>greatest extent</b>.</p>")
    t.event(rulers, day(117, 8, 11), "Hadrian", day(138, 7, 10), tags={"nerva-antonine"})
    t.event(rulers, day(161, 3, 7), "Marcus Aurelius", day(180, 3, 17), tags={"nerva-antonine"})
    t.event(rulers, day(193, 4, 9), "Septimius Severus", day(211, 2, 4), tags={"severan"})
    t.event(rulers, day(212), "Citizenship for all free men", tags={"law"}, icon="letter",
            description="<p>The <i>Constitutio Antoniniana</i> of Caracalla.</p>")
    t.event(rulers, day(235), "Crisis of the Third Century", day(284), tags={"crisis"}, props={years: 49})
    t.event(rulers, day(284, 11, 20), "Diocletian", day(305, 5, 1), tags={"tetrarchy"})
    t.event(rulers, day(306, 7, 25), "Constantine", day(337, 5, 22), tags={"constantinian"})

    # Empire: building and culture.
    t.event(works, bc(312), "Via Appia begun", tags={"road"}, props={place: "Rome to Capua"}, icon="pushpin")
    t.event(works, bc(19), "Virgil's Aeneid", tags={"literature"}, icon="bookmark")
    t.event(works, day(64, 7, 18), "Great Fire of Rome", tags={"disaster"}, icon="burst")
    t.event(works, day(70), "Colosseum built", day(80), tags={"building"}, props={place: "Rome", years: 10},
            start_formula=None, end_formula="add(10,year,start)",
            description="<p>The Flavian Amphitheatre, begun under Vespasian and opened by Titus.</p>")
    t.event(works, day(79, 10, 24), "Vesuvius buries Pompeii", tags={"disaster"}, icon="burst",
            props={place: "Campania"})
    t.event(works, day(113), "Trajan's Column", tags={"building"})
    t.event(works, day(122), "Hadrian's Wall", day(128), tags={"building", "frontier"}, props={place: "Britannia"})
    t.event(works, day(126), "Pantheon completed", tags={"building"}, icon="star",
            description="<p>Its unreinforced concrete dome is still the largest of its kind.</p>")
    t.event(works, day(216), "Baths of Caracalla", tags={"building"})
    t.event(works, day(271), "Aurelian Walls", day(275), tags={"building", "frontier"})
    t.event(works, day(313), "Edict of Milan", tags={"religion"}, icon="letter")
    t.event(works, day(330, 5, 11), "Constantinople dedicated", tags={"building"}, icon="flagRight")

    # The late empire.
    t.event(late, day(378, 8, 9), "Battle of Adrianople", tags={"defeat"}, icon="burst")
    t.event(late, day(380, 2, 27), "Christianity the state religion", tags={"religion"})
    t.event(late, day(395, 1, 17), "Empire divided for good", tags={"division"}, icon="caution",
            description="<p>After Theodosius I the East and the West never again share one ruler.</p>")
    t.event(late, day(395), "Western Roman Empire", day(476, 9, 4), tags={"west"}, props={years: 81})
    t.event(late, day(410, 8, 24), "Sack of Rome by the Visigoths", tags={"defeat"}, icon="burst")
    t.event(late, day(455, 6, 2), "Vandals sack Rome", tags={"defeat"})
    t.event(late, day(476, 9, 4), "Romulus Augustulus deposed", tags={"west"}, icon="x",
            description="<p>The usual end date of the Western empire; the East lasts until 1453.</p>")
    t.fitted_view(center="-0164-02-23", points_per_day=0.413376, index_style="#year")
    return t
