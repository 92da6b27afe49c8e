"""Writes timeline documents in the program's XML format.

A small vocabulary for the bundled examples and templates: sections that
nest, point and span events with tags, custom properties, rich-text
descriptions, date formulas and point icons, and a theme given as a few
style properties over the program's defaults.
"""

from xml.sax.saxutils import escape, quoteattr

NAMESPACES = (
    'xmlns="https://marrowby.com/xmlns/timeline/v1"\n'
    '          xmlns:dc="http://purl.org/dc/elements/1.1/"\n'
    '          xmlns:html="http://www.w3.org/1999/xhtml"'
)


def day(year, month=1, date=1):
    """An ISO day; years count astronomically (1 BC is year 0)."""
    sign = "-" if year < 0 else ""
    return f"{sign}{abs(year):04d}-{month:02d}-{date:02d}"


def bc(year, month=1, date=1):
    """A day of a year before Christ, as historians number it."""
    return day(1 - year, month, date)


def color(hex_rgb, alpha=1.0):
    red, green, blue = (int(hex_rgb[i : i + 2], 16) / 255 for i in (0, 2, 4))
    return ("color", f"sRGB {red:.3f} {green:.3f} {blue:.3f} {alpha:.1f}", f"{hex_rgb.upper()}{int(alpha * 255):02X}")


def font(family, face, size):
    return ("font", family, face, size)


def points(value):
    return ("points", value)


def value(text):
    return ("value", text)


def _property(key, setting):
    kind = setting[0]
    if kind == "color":
        return (f'      <property color="{setting[1]}"\n                key="{key}"\n'
                f'                srgb-hex="{setting[2]}">\n      </property>\n')
    if kind == "font":
        return (f'      <property face="{setting[2]}"\n                family="{setting[1]}"\n'
                f'                key="{key}"\n                size="{setting[3]:.1f}">\n      </property>\n')
    if kind == "points":
        return f'      <property key="{key}"\n                points="{setting[1]}">\n      </property>\n'
    return f'      <property key="{key}"\n                value="{setting[1]}">\n      </property>\n'


def _style(element, attributes, settings):
    text = f"    <{element}{attributes}>\n"
    for key in sorted(settings):
        text += _property(key, settings[key])
    return text + f"    </{element}>\n"


def rich(html):
    """Rich text as XHTML inside the document: <p>, <b>, <i>, <a href>."""
    for tag in ("p", "b", "i", "a", "ul", "li"):
        html = html.replace(f"<{tag}>", f"<html:{tag}>").replace(f"<{tag} ", f"<html:{tag} ")
        html = html.replace(f"</{tag}>", f"</html:{tag}>")
    return html


class Timeline:
    def __init__(self):
        self.sections = []
        self.events = []
        self.properties = []
        self.document_style = {}
        self.section_default = {}
        self.point_style = {}
        self.span_style = {}
        self.section_styles = {}
        self.event_styles = {}
        self.display_state = {}
        self.index_styles = []

    def index_style(self, title, rows):
        """A time index design of its own: rows of (unit, label format, bold)
        from the top. A row without a label format shows no dates."""
        identifier = f"I{len(self.index_styles) + 1}"
        self.index_styles.append((identifier, title, rows))
        return identifier

    def fitted_view(self, center, points_per_day, index_style):
        """The view a file opens at: the centre day, the scale and the axis
        design. The examples store what the window's Zoom to Fit leaves at its
        first size, so that they show all of themselves however they are
        opened; the application's example tests check that they still do."""
        self.display_state.update({"center-date": center, "time-unit-width": f"{points_per_day:.6f}",
                                   "index-style-id": index_style})

    def property(self, name, kind="string"):
        identifier = f"P{len(self.properties) + 1}"
        self.properties.append((identifier, name, kind))
        return identifier

    def section(self, title, parent=None, tags=(), description=None, colour=None):
        identifier = f"S{len(self.sections) + 1}"
        self.sections.append((identifier, parent, title, tags, description))
        if colour:
            self.section_styles[identifier] = {
                "header.color": color(colour),
                "events.colors.point": color(colour),
                "events.colors.span": color(colour),
            }
        return identifier

    def event(self, section, start, title, end=None, *, start_formula=None, end_formula=None, tags=(), props=None,
              description=None, icon=None):
        """A point event when end is None, else a span ending (exclusively) on end."""
        identifier = f"E{len(self.events) + 1}"
        self.events.append((identifier, section, start, end, start_formula, end_formula, title, tags, props or {},
                            description))
        if icon:
            is_span = end is not None or end_formula not in (None, "start")
            self.event_styles[identifier] = (is_span, {"graphic.style.point": value(":" + icon)})
        return identifier

    def xml(self):
        out = ['<?xml version="1.0"?>\n', f'<timeline version="4.2"\n          {NAMESPACES}>\n',
               "  <metadata>\n  </metadata>\n"]
        if self.display_state:
            attributes = "".join(f" {key}={quoteattr(text)}" for key, text in sorted(self.display_state.items()))
            out.append(f"  <display-state{attributes}/>\n")
        out.append('  <time-context first-weekday="1"/>\n')
        if self.properties:
            out.append("  <schema>\n")
            for identifier, name, kind in self.properties:
                out.append(f'    <prop-def id="{identifier}"\n              name={quoteattr(name)}\n'
                           f'              type="{kind}"/>\n')
            out.append("  </schema>\n")
        out.append("  <theme>\n")
        out.append(_style("document-style", "", self.document_style))
        for identifier, title, rows in self.index_styles:
            out.append(f'    <index-style id="{identifier}"\n                 title={quoteattr(title)}>\n')
            for unit, label_format, bold in rows:
                out.append("      <row>\n")
                out.append(f'        <property key="unit" value="{unit}"/>\n')
                out.append(f'        <property key="label.format" value="{label_format}"/>\n')
                if bold:
                    out.append('        <property key="label.style" value="bold"/>\n')
                out.append("      </row>\n")
            out.append("    </index-style>\n")
        out.append(_style("default-section-style", "", self.section_default))
        out.append(_style("event-style", ' type="point"', self.point_style))
        out.append(_style("event-style", ' type="span"', self.span_style))
        out.append("    <default-image-style>\n    </default-image-style>\n")
        # A section's or an event's own style replaces the theme's whole, so
        # it starts from the theme's and changes only what it is about.
        for identifier in sorted(self.section_styles, key=lambda s: int(s[1:])):
            own = dict(self.section_default, **self.section_styles[identifier])
            out.append(_style("section-style", f' section-id="{identifier}"', own))
        for identifier in sorted(self.event_styles, key=lambda e: int(e[1:])):
            is_span, changes = self.event_styles[identifier]
            own = dict(self.span_style if is_span else self.point_style, **changes)
            out.append(_style("event-style", f' event-id="{identifier}"', own))
        out.append("  </theme>\n  <content>\n")
        for identifier, parent, title, tags, description in self.sections:
            parent_attribute = f'\n             parent="{parent}"' if parent else ""
            out.append(f'    <section id="{identifier}"{parent_attribute}>\n')
            out.append(_rich_child("title", escape(title)))
            if description:
                out.append(_rich_child("description", rich(description)))
            out.extend(f"      <tag>{escape(tag)}</tag>\n" for tag in tags)
            out.append("    </section>\n")
        for (identifier, section, start, end, start_formula, end_formula, title, tags, props,
             description) in self.events:
            attributes = []
            if start_formula:
                attributes.append(("date-formula", start_formula))
            else:
                attributes.append(("date", start))
            if end_formula:
                attributes.append(("end-formula", end_formula))
            elif end is None:
                attributes.append(("end-formula", "start"))
            elif start_formula:
                attributes.append(("end-formula", f"date({end})"))
            else:
                attributes.append(("end", end))
            attributes.append(("id", identifier))
            if section:
                attributes.append(("section", section))
            text = "\n           ".join(f"{key}={quoteattr(text)}" for key, text in sorted(attributes))
            out.append(f"    <event {text}>\n")
            out.append(_rich_child("title", escape(title)))
            if description:
                out.append(_rich_child("description", rich(description)))
            out.extend(f"      <tag>{escape(tag)}</tag>\n" for tag in sorted(tags))
            for key in sorted(props):
                out.append(f'      <prop def-id="{key}">{escape(str(props[key]))}</prop>\n')
            out.append("    </event>\n")
        out.append("  </content>\n</timeline>\n")
        return "".join(out)

    def write(self, path):
        with open(path, "w", encoding="utf-8") as file:
            file.write(self.xml())


def _rich_child(element, html):
    return f"      <{element}>\n        <html>{html}</html>\n      </{element}>\n"
