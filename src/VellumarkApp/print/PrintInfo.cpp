/*
 * Turns print settings into JSON text and back, and carries them to and from a QPrinter's page
 * layout. The text is meant for RestorableState's storage: encodedSubset produces what the state
 * key can write, and what the key reads back is parsed by applyEncodedSubset. Encoding writes the
 * fields unchecked, while decoding checks names and ranges and throws on bad input. Lengths stay
 * in points in both directions, so nothing here converts units.
 */
#include "VellumarkApp/print/PrintInfo.h"

#include <nlohmann/json.hpp>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <stdexcept>

namespace vellumark {

namespace {

// These names are the stored spelling, and paginationFromName has to accept each of them, so a new
// enumerator needs a change in both functions. A value outside the enumeration leaves the switch
// and is stored as "automatic".
std::string paginationName(PrintInfo::Pagination pagination)
{
    switch (pagination) {
    case PrintInfo::Pagination::fit:
        return "fit";
    case PrintInfo::Pagination::clip:
        return "clip";
    case PrintInfo::Pagination::automatic:
        break;
    }
    return "automatic";
}

// The match is exact and case-sensitive: "fit" is accepted, "Fit" throws.
PrintInfo::Pagination paginationFromName(const std::string& name)
{
    if (name == "automatic")
        return PrintInfo::Pagination::automatic;
    if (name == "fit")
        return PrintInfo::Pagination::fit;
    if (name == "clip")
        return PrintInfo::Pagination::clip;
    throw std::invalid_argument("unknown pagination \"" + name + "\"");
}

double positive(const nlohmann::json& value, const char* name)
{
    const double number = value.get<double>();
    // The negated comparison also rejects NaN, which a plain `number < 0` would let through. Both
    // ends are allowed: 0 and 100000 pass, -0.5 and 100000.5 throw.
    if (!(number >= 0) || number > 100000)
        throw std::invalid_argument(std::string(name) + " out of range");
    return number;
}

} // namespace

void PrintInfo::applyMarginRule()
{
    // The top margin alone decides: top 10 with left 0 gives 72 on all sides, while top 0 with
    // left 10 leaves all four as they were.
    if (topMargin > 0)
        topMargin = bottomMargin = leftMargin = rightMargin = 72;
}

QString PrintInfo::encodedSubset() const
{
    // nlohmann::json keeps object keys sorted.
    const nlohmann::json json {
        { "bottomMargin", bottomMargin },
        { "horizontalPagination", paginationName(horizontalPagination) },
        { "horizontallyCentered", horizontallyCentered },
        { "leftMargin", leftMargin },
        { "orientation", orientation == Orientation::landscape ? "landscape" : "portrait" },
        { "paperName", paperName.toStdString() },
        { "paperSize", { paperWidth, paperHeight } },
        { "rightMargin", rightMargin },
        { "scalingFactor", scalingFactor },
        { "topMargin", topMargin },
        { "verticalPagination", paginationName(verticalPagination) },
        { "verticallyCentered", verticallyCentered },
    };
    return QString::fromStdString(json.dump());
}

void PrintInfo::applyEncodedSubset(const QString& text)
{
    const nlohmann::json json = nlohmann::json::parse(text.toStdString());
    if (!json.is_object())
        throw std::invalid_argument("print settings are not an object");
    // Decoding fills a copy that is assigned back last, so an exception from any step leaves this
    // object unchanged.
    PrintInfo decoded = *this;
    // at() throws when a key is absent, so every key that encodedSubset writes is required here
    // and none falls back to a default.
    decoded.topMargin = positive(json.at("topMargin"), "topMargin");
    decoded.bottomMargin = positive(json.at("bottomMargin"), "bottomMargin");
    decoded.leftMargin = positive(json.at("leftMargin"), "leftMargin");
    decoded.rightMargin = positive(json.at("rightMargin"), "rightMargin");
    const std::string orientationName = json.at("orientation").get<std::string>();
    if (orientationName != "portrait" && orientationName != "landscape")
        throw std::invalid_argument("unknown orientation \"" + orientationName + "\"");
    decoded.orientation = orientationName == "landscape" ? Orientation::landscape : Orientation::portrait;
    decoded.paperName = QString::fromStdString(json.at("paperName").get<std::string>());
    const nlohmann::json& size = json.at("paperSize");
    if (!size.is_array() || size.size() != 2)
        throw std::invalid_argument("paperSize is not a pair");
    // Width comes first, then height, as encodedSubset writes them; the default paper is the pair
    // 595, 842.
    decoded.paperWidth = positive(size.at(0), "paperSize");
    decoded.paperHeight = positive(size.at(1), "paperSize");
    decoded.horizontalPagination = paginationFromName(json.at("horizontalPagination").get<std::string>());
    decoded.verticalPagination = paginationFromName(json.at("verticalPagination").get<std::string>());
    decoded.horizontallyCentered = json.at("horizontallyCentered").get<bool>();
    decoded.verticallyCentered = json.at("verticallyCentered").get<bool>();
    decoded.scalingFactor = positive(json.at("scalingFactor"), "scalingFactor");
    *this = decoded;
}

void PrintInfo::applyTo(QPrinter& printer) const
{
    // The size is given unrotated and the layout applies the orientation, so 595 by 842 in
    // landscape lies 842 wide. Fuzzy matching lets a size that is slightly off still count as a
    // standard one.
    const QPageSize pageSize(
        QSizeF(paperWidth, paperHeight), QPageSize::Point, paperName, QPageSize::FuzzyMatch);
    // QMarginsF takes left, top, right, bottom, which is not the order of the fields. Pagination,
    // centring and scaling are not part of a page layout and stay behind.
    printer.setPageLayout(QPageLayout(pageSize,
        orientation == Orientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin), QPageLayout::Point));
}

void PrintInfo::takeFrom(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    // Reads the page size rather than the layout's rotated rectangle, so a landscape page keeps
    // its unrotated width and height and the next applyTo does not turn it twice.
    const QSizeF size = layout.pageSize().size(QPageSize::Point);
    paperName = layout.pageSize().name();
    paperWidth = size.width();
    paperHeight = size.height();
    orientation
        = layout.orientation() == QPageLayout::Landscape ? Orientation::landscape : Orientation::portrait;
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    leftMargin = margins.left();
    topMargin = margins.top();
    rightMargin = margins.right();
    bottomMargin = margins.bottom();
}

std::optional<QString> PrintSettingsRestorableStateKey::read(const RestorableState& state)
{
    // An entry that came with a template is reported as absent, even though it is still in the
    // storage.
    if (ignoredInTemplates && state.isFromTemplate)
        return std::nullopt;
    const auto found = state.storage.constFind(xmlattr);
    if (found == state.storage.cend())
        return std::nullopt;
    return *found;
}

void PrintSettingsRestorableStateKey::write(RestorableState& state, const std::optional<QString>& value)
{
    // Passing no value removes the entry, so a later read finds nothing. Unlike read, writing does
    // not look at the template flag.
    if (value)
        state.storage.insert(xmlattr, *value);
    else
        state.storage.remove(xmlattr);
}

} // namespace vellumark
