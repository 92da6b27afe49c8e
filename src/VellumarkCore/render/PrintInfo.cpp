/*
 * Carries print settings between three forms: PrintInfo itself, a JSON text and Qt's page layout.
 * Saving goes through encodedSubset() and toJSON(); loading goes through
 * EncodedSubset::fromJSON(), which checks each value it reads and throws on the first bad one, and
 * then applyEncodedSubset(), which stores the values without checking them again. Settings that
 * live in the dictionary are looked up by key and type, with a default when either does not match.
 * Lengths are in points when they are exchanged with Qt.
 */
#include "VellumarkCore/render/PrintInfo.h"

#include <Platform/json/JSONReading.h>

#include <nlohmann/json.hpp>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

#include <cmath>
#include <stdexcept>

namespace vellumark {

namespace {

// Refuses arrays and bare values at once, since the helpers below look up keys and expect an
// object.
nlohmann::json parsePrintJSON(const QString& text)
{
    const nlohmann::json json = parseJSON(text.toUtf8());
    if (!json.is_object())
        throw std::invalid_argument("print settings are not an object");
    return json;
}

// Returns a reference into json, which must outlive it. It searches with find because operator[]
// on a const object has undefined behaviour for a missing key.
const nlohmann::json& requiredKey(const nlohmann::json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end())
        throw std::invalid_argument(std::string("no value for the key \"") + key + "\"");
    return *found;
}

// Accepts 0 up to and including the limit. The finite check is needed because NaN would pass both
// comparisons.
double lengthValue(const nlohmann::json& json, const char* key, double limit = 100000)
{
    const nlohmann::json& value = requiredKey(json, key);
    if (!value.is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < 0 || number > limit)
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return number;
}

// Takes only true and false; 0, 1 and "true" are refused.
bool boolKey(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = requiredKey(json, key);
    if (!value.is_boolean())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a Boolean");
    return value.get<bool>();
}

// Only a missing key gives nullopt. A key that is present with null or another type throws.
std::optional<bool> optionalBoolKey(const nlohmann::json& json, const char* key)
{
    if (!json.contains(key))
        return std::nullopt;
    return boolKey(json, key);
}

// A number written as 2.0 is not an integer here and throws. The value is read with 64 bits so
// that the range is checked before narrowing: 3000000000 is refused instead of wrapping. Zero and
// negative counts pass.
std::optional<int> optionalCount(const nlohmann::json& json, const char* key)
{
    if (!json.contains(key))
        return std::nullopt;
    const nlohmann::json& value = json.at(key);
    if (!value.is_number_integer())
        throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
    const auto count = value.get<std::int64_t>();
    if (count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max())
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return int(count);
}

// The parser stores integers without a minus sign as unsigned, so -1 and 1.0 both fail the type
// check. Only 0, 1 and 2 get through, which applyEncodedSubset relies on when it casts to
// PaginationMode.
unsigned paginationKey(const nlohmann::json& json, const char* key)
{
    const nlohmann::json& value = requiredKey(json, key);
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 2)
        throw std::invalid_argument(std::string("\"") + key + "\" is not a pagination mode");
    return value.get<unsigned>();
}

} // namespace

// An unset count is left out, so that fromJSON gives it back as unset; with neither count the text
// is an empty object.
QString PageFittingInstructions::toJSON() const
{
    nlohmann::json json = nlohmann::json::object();
    if (pagesWide)
        json["pagesWide"] = *pagesWide;
    if (pagesTall)
        json["pagesTall"] = *pagesTall;
    return QString::fromStdString(json.dump());
}

PageFittingInstructions PageFittingInstructions::fromJSON(const QString& text)
{
    const nlohmann::json json = parsePrintJSON(text);
    return { optionalCount(json, "pagesWide"), optionalCount(json, "pagesTall") };
}

// Without known imageable bounds the whole sheet counts as printable, starting at 0, 0.
Rect PrintInfo::imageableBounds() const
{
    return imageablePageBounds.value_or(Rect(0, 0, paperSize.width, paperSize.height));
}

// A value of another type under the key is treated like a missing one and gives the default.
bool PrintInfo::boolValue(const QString& key, bool byDefault) const
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend())
        return byDefault;
    const bool* value = std::get_if<bool>(&*found);
    return value ? *value : byDefault;
}

// A missing or differently typed entry gives instructions without any page counts.
PageFittingInstructions PrintInfo::pageFitting() const
{
    const auto found = dictionary.constFind(pageFittingKey);
    if (found == dictionary.cend())
        return {};
    const auto* value = std::get_if<PageFittingInstructions>(&*found);
    return value ? *value : PageFittingInstructions {};
}

// The top margin alone decides for all four sides. With top 10 and left 0 every margin becomes 72
// points, one inch; with top 0 and left 50 nothing changes.
void PrintInfo::applyMarginRule()
{
    if (topMargin > 0)
        topMargin = bottomMargin = leftMargin = rightMargin = 72;
}

// In the list below, a pair that starts with a string becomes a key and its value. The paper size
// starts with a number and therefore becomes an array of width and height, the form fromJSON
// expects.
QString PrintInfo::EncodedSubset::toJSON() const
{
    // nlohmann::json keeps object keys sorted.
    nlohmann::json json {
        { "bottomMargin", bottomMargin },
        { "horizontalPagination", horizontalPagination },
        { "isHorizontallyCentered", isHorizontallyCentered },
        { "isVerticallyCentered", isVerticallyCentered },
        { "leftMargin", leftMargin },
        { "orientation", orientation },
        { "paperSize", { paperSize.width, paperSize.height } },
        { "qv_includeBackground", qv_includeBackground },
        { "qv_includeGridlines", qv_includeGridlines },
        { "rightMargin", rightMargin },
        { "scalingFactor", scalingFactor },
        { "topMargin", topMargin },
        { "verticalPagination", verticalPagination },
    };
    // Unset values are left out and not written as null, because fromJSON would refuse a null for
    // these keys.
    if (paperName)
        json["paperName"] = paperName->toStdString();
    if (qv_autoTimeScaling)
        json["qv_autoTimeScaling"] = *qv_autoTimeScaling;
    if (leftPanelOnEachPage)
        json["leftPanelOnEachPage"] = *leftPanelOnEachPage;
    if (timeIndexOnEachPage)
        json["timeIndexOnEachPage"] = *timeIndexOnEachPage;
    return QString::fromStdString(json.dump());
}

// Fills a local subset, so a throw halfway leaves no PrintInfo partly changed. The keys read with
// the optional helpers and paperName may be missing; the others must be present.
PrintInfo::EncodedSubset PrintInfo::EncodedSubset::fromJSON(const QString& text)
{
    const nlohmann::json json = parsePrintJSON(text);
    EncodedSubset subset;
    subset.topMargin = lengthValue(json, "topMargin");
    subset.rightMargin = lengthValue(json, "rightMargin");
    subset.bottomMargin = lengthValue(json, "bottomMargin");
    subset.leftMargin = lengthValue(json, "leftMargin");
    const nlohmann::json& orientation = requiredKey(json, "orientation");
    // The type is tested first, since get on a string or another non-number would throw a
    // different exception.
    if (!orientation.is_number_integer()
        || (orientation.get<std::int64_t>() != 0 && orientation.get<std::int64_t>() != 1))
        throw std::invalid_argument("\"orientation\" is not an orientation");
    subset.orientation = orientation.get<int>();
    if (json.contains("paperName")) {
        if (!json.at("paperName").is_string())
            throw std::invalid_argument("\"paperName\" is not a string");
        subset.paperName = QString::fromStdString(json.at("paperName").get<std::string>());
    }
    const nlohmann::json& size = requiredKey(json, "paperSize");
    if (!size.is_array() || size.size() != 2 || !size.at(0).is_number() || !size.at(1).is_number())
        throw std::invalid_argument("\"paperSize\" is not a width and a height");
    subset.paperSize = { size.at(0).get<double>(), size.at(1).get<double>() };
    // Unlike a margin, a paper dimension may not be 0. The condition is written as a negation so
    // that NaN, which fails each comparison, is refused as well.
    if (!(subset.paperSize.width > 0 && subset.paperSize.width <= 100000 && subset.paperSize.height > 0
            && subset.paperSize.height <= 100000))
        throw std::invalid_argument("\"paperSize\" is out of range");
    subset.horizontalPagination = paginationKey(json, "horizontalPagination");
    subset.verticalPagination = paginationKey(json, "verticalPagination");
    subset.isHorizontallyCentered = boolKey(json, "isHorizontallyCentered");
    subset.isVerticallyCentered = boolKey(json, "isVerticallyCentered");
    // A scale of 0 would make every page infinitely large.
    subset.scalingFactor = lengthValue(json, "scalingFactor", 100);
    // lengthValue lets 0 through, so it is excluded here; the accepted scales lie above 0 and go
    // up to 100.
    if (!(subset.scalingFactor > 0))
        throw std::invalid_argument("\"scalingFactor\" is not positive");
    subset.qv_includeBackground = boolKey(json, "qv_includeBackground");
    subset.qv_includeGridlines = boolKey(json, "qv_includeGridlines");
    subset.qv_autoTimeScaling = optionalBoolKey(json, "qv_autoTimeScaling");
    subset.leftPanelOnEachPage = optionalBoolKey(json, "leftPanelOnEachPage");
    subset.timeIndexOnEachPage = optionalBoolKey(json, "timeIndexOnEachPage");
    return subset;
}

// The imageable bounds and the page fitting instructions are not part of the subset and do not
// survive a save and load.
PrintInfo::EncodedSubset PrintInfo::encodedSubset() const
{
    EncodedSubset subset;
    subset.topMargin = topMargin;
    subset.rightMargin = rightMargin;
    subset.bottomMargin = bottomMargin;
    subset.leftMargin = leftMargin;
    subset.orientation = int(orientation);
    subset.paperName = paperName;
    subset.paperSize = paperSize;
    subset.horizontalPagination = unsigned(horizontalPagination);
    subset.verticalPagination = unsigned(verticalPagination);
    subset.isHorizontallyCentered = isHorizontallyCentered;
    subset.isVerticallyCentered = isVerticallyCentered;
    subset.scalingFactor = scalingFactor;
    subset.qv_includeBackground = printBackground();
    subset.qv_includeGridlines = printGridlines();
    subset.qv_autoTimeScaling = autoTimeScaling();
    subset.leftPanelOnEachPage = leftPanelOnEachPage();
    subset.timeIndexOnEachPage = timeIndexOnEachPage();
    return subset;
}

// Expects values that fromJSON has checked: the pagination modes are cast as they are, and any
// orientation other than 1 becomes portrait. Dictionary entries under other keys, such as the page
// fitting, stay as they were.
void PrintInfo::applyEncodedSubset(const EncodedSubset& subset)
{
    topMargin = subset.topMargin;
    rightMargin = subset.rightMargin;
    bottomMargin = subset.bottomMargin;
    leftMargin = subset.leftMargin;
    orientation = subset.orientation == 1 ? Orientation::landscape : Orientation::portrait;
    paperName = subset.paperName;
    paperSize = subset.paperSize;
    // The old bounds belong to the previous paper. Once they are cleared, imageableBounds() falls
    // back to the full sheet of the new size.
    imageablePageBounds.reset();
    horizontalPagination = PaginationMode(subset.horizontalPagination);
    verticalPagination = PaginationMode(subset.verticalPagination);
    isHorizontallyCentered = subset.isHorizontallyCentered;
    isVerticallyCentered = subset.isVerticallyCentered;
    scalingFactor = subset.scalingFactor;
    setValue(printBackgroundKey, subset.qv_includeBackground);
    setValue(printGridlinesKey, subset.qv_includeGridlines);
    // A missing optional setting is stored as false, so a value from before the call does not
    // linger.
    setValue(autoTimeScalingKey, subset.qv_autoTimeScaling.value_or(false));
    setValue(leftPanelOnEachPageKey, subset.leftPanelOnEachPage.value_or(false));
    setValue(timeIndexOnEachPageKey, subset.timeIndexOnEachPage.value_or(false));
}

// The orientation field decides how the page lies, whichever side of paperSize is longer. A paper
// of 792 × 612 in landscape becomes the portrait size 612 × 792 plus the landscape flag; passing
// it unsorted would turn it twice.
QPageLayout PrintInfo::pageLayout() const
{
    // Qt names a page by its portrait size and turns it by the orientation.
    const QSizeF portrait(
        std::min(paperSize.width, paperSize.height), std::max(paperSize.width, paperSize.height));
    // Fuzzy matching lets a size that is off by a small rounding still be recognised as the
    // standard paper.
    const QPageSize pageSize(
        portrait, QPageSize::Point, paperName.value_or(QString()), QPageSize::FuzzyMatch);
    // QMarginsF takes left, top, right, bottom, in that order.
    return QPageLayout(pageSize,
        orientation == Orientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin), QPageLayout::Point);
}

void PrintInfo::applyTo(QPagedPaintDevice& device) const
{
    device.setPageLayout(pageLayout());
}

// Takes over paper, orientation and margins; scaling, pagination modes, centering and the
// dictionary keep their values.
void PrintInfo::takeFrom(const QPageLayout& layout)
{
    // The full rect is already turned by the orientation and in whole points, so landscape Letter
    // arrives as 792 × 612. pageLayout() sorts the sides again on the way back.
    const QRectF full = layout.fullRectPoints();
    paperName = layout.pageSize().name();
    paperSize = { full.width(), full.height() };
    imageablePageBounds.reset();
    orientation
        = layout.orientation() == QPageLayout::Landscape ? Orientation::landscape : Orientation::portrait;
    // Asks for points explicitly, because the layout may keep its margins in another unit such as
    // millimetres.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    leftMargin = margins.left();
    topMargin = margins.top();
    rightMargin = margins.right();
    bottomMargin = margins.bottom();
}

} // namespace vellumark
