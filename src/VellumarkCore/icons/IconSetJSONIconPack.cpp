// Reading icon packs ("iconpack/1"): JSON, optionally gzip-compressed.

#include <VellumarkCore/icons/IconSet.h>

#include <VellumarkCore/icons/LeftOutPictures.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/time/QvMonotonicRawClock.h>
#include <ReZerereImages/ImageCache.h>

#include <Platform/json/JSONReading.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vellumark {

namespace {

using nlohmann::json;

// A value of the wrong type or a missing key, with where it was met.
class PackDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string joined(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

const json& object(const json& value, const std::string& path)
{
    if (!value.is_object())
        throw PackDecodingError("typeMismatch: expected an object at " + (path.empty() ? "the top" : path));
    return value;
}

const json* optionalMember(const json& container, const char* key)
{
    const auto it = container.find(key);
    if (it == container.end() || it->is_null())
        return nullptr;
    return &*it;
}

const json& requiredMember(const json& container, const char* key, const std::string& path)
{
    const json* value = optionalMember(container, key);
    if (!value)
        throw PackDecodingError("keyNotFound: no value for \"" + joined(path, key) + "\"");
    return *value;
}

QString text(const json& value, const std::string& path)
{
    if (!value.is_string())
        throw PackDecodingError("typeMismatch: expected a string at " + path);
    return QString::fromStdString(value.get<std::string>());
}

qint64 integer(const json& value, const std::string& path)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw PackDecodingError("dataCorrupted: number out of range at " + path);
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // A number written with a fraction counts when it is a whole one.
        const double number = value.get<double>();
        if (std::trunc(number) == number && number >= -9.2e18 && number <= 9.2e18)
            return qint64(number);
        throw PackDecodingError("dataCorrupted: not a whole number at " + path);
    }
    throw PackDecodingError("typeMismatch: expected an integer at " + path);
}

QString requiredText(const json& container, const char* key, const std::string& path)
{
    return text(requiredMember(container, key, path), joined(path, key));
}

std::optional<QString> optionalText(const json& container, const char* key, const std::string& path)
{
    if (const json* value = optionalMember(container, key))
        return text(*value, joined(path, key));
    return std::nullopt;
}

IconSet::JsonIconSourceMeta decodeSource(const json& value, const std::string& path)
{
    object(value, path);
    return { optionalText(value, "title", path), optionalText(value, "subset", path),
        optionalText(value, "version", path), optionalText(value, "author", path),
        optionalText(value, "url", path), optionalText(value, "license", path),
        optionalText(value, "license_url", path) };
}

IconSet::JsonPackMeta decodeMeta(const json& value, const std::string& path)
{
    object(value, path);
    IconSet::JsonPackMeta meta;
    meta.id = requiredText(value, "id", path);
    meta.title = requiredText(value, "title", path);
    meta.description = optionalText(value, "description", path);
    meta.url = optionalText(value, "url", path);
    if (const json* build = optionalMember(value, "build"))
        meta.build = integer(*build, joined(path, "build"));
    if (const json* source = optionalMember(value, "source"))
        meta.source = decodeSource(*source, joined(path, "source"));
    return meta;
}

IconSet::JsonIconEntry decodeEntry(const json& value, const std::string& path)
{
    object(value, path);
    return { requiredText(value, "id", path), requiredText(value, "name", path),
        optionalText(value, "since", path), requiredText(value, "svg", path) };
}

// A web address, or none when the text is not one.
std::optional<QUrl> webAddress(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

IconSet::JsonPack IconSet::decodeJsonPack(const QByteArray& data)
{
    const json root = parseJSON(data);
    object(root, {});
    JsonPack pack;
    pack.format = optionalText(root, "format", {});
    pack.meta = decodeMeta(requiredMember(root, "meta", {}), "meta");
    const json& icons = requiredMember(root, "icons", {});
    if (!icons.is_array())
        throw PackDecodingError("typeMismatch: expected an array at icons");
    for (std::size_t index = 0; index < icons.size(); ++index)
        pack.icons.append(decodeEntry(icons[index], "icons[" + std::to_string(index) + "]"));
    return pack;
}

IconSet IconSet::fromJsonIconPackData(const QByteArray& data, QList<LeftOutPicture>* leftOut)
{
    const QvMonotonicRawClock started;
    JsonPack pack;
    try {
        pack = decodeJsonPack(data);
    } catch (const std::exception& error) {
        logErrorDescribing(error);
        throw LoadingError(LoadingError::Kind::invalidPackFormat);
    }
    const QString name = QStringLiteral("load icon pack: ") + pack.meta.title;
    try {
        IconSet set = fromJsonPack(pack, false, leftOut);
        logTiming(name, started, std::numeric_limits<qint64>::max());
        return set;
    } catch (...) {
        logTiming(name, started, std::numeric_limits<qint64>::max());
        throw;
    }
}

IconSet IconSet::fromGzippedJsonIconPackData(const QByteArray& data, QList<LeftOutPicture>* leftOut)
{
    return fromJsonIconPackData(Gzip::gunzip(data).data, leftOut);
}

IconSet IconSet::fromJsonPack(const JsonPack& pack, bool builtIn, QList<LeftOutPicture>* leftOut)
{
    if (pack.format && *pack.format != iconPackFormat)
        throw LoadingError(LoadingError::Kind::invalidPackFormat);
    if (!isValidIconSetID(pack.meta.id, builtIn))
        throw LoadingError(LoadingError::Kind::invalidPackID);

    IconSet set;
    const std::shared_ptr<ImageCache>& cache = ImageCache::shared();
    for (const JsonIconEntry& entry : pack.icons) {
        std::shared_ptr<const LoadedImage> image = cache->loadImage(entry.svg.toUtf8(), std::nullopt);
        if (!image) {
            if (leftOut)
                leftOut->append({ entry.name, LeftOutPicture::notAReadablePicture() });
            continue;
        }
        set.entries.append({ PointIconID::inIconPack(pack.meta.id, entry.id), entry.name, std::move(image) });
    }

    set.iconPackMeta.packVersionNumber = pack.meta.build.value_or(0);
    if (const std::optional<JsonIconSourceMeta>& source = pack.meta.source) {
        set.iconPackMeta.sourceTitle = source->title;
        set.iconPackMeta.subsetOfSource = source->subset;
        set.iconPackMeta.version = source->version;
        set.iconPackMeta.author = source->author;
        set.iconPackMeta.sourceURL = webAddress(source->url);
        set.iconPackMeta.license = source->license;
        set.iconPackMeta.licenseURL = webAddress(source->licenseURL);
    }
    set.id = pack.meta.id;
    set.title = pack.meta.title;
    set.userCanEditIcons = false;
    set.isInstallableIconPack = !builtIn;
    return set;
}

} // namespace vellumark
