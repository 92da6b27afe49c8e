#pragma once

#include <VellumarkCore/icons/PointIcon.h>

#include <Platform/errors/Error.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vellumark {

struct LeftOutPicture;

// One set of point icons with what describes it: the built-in shapes, the
// user's own icons, an installed icon pack, or a document's private set.
struct IconSet {
    // What an icon pack says about itself and its source; all empty for sets
    // that are not packs.
    struct IconPackMeta {
        std::optional<QString> sourceTitle;
        std::optional<QString> subsetOfSource;
        // The pack's build number, compared when a pack is installed over an
        // older one; 0 when the pack gives none.
        qint64 packVersionNumber = 0;
        std::optional<QString> version;
        std::optional<QString> author;
        std::optional<QUrl> sourceURL;
        std::optional<QString> license;
        std::optional<QUrl> licenseURL;

        bool operator==(const IconPackMeta&) const = default;
    };

    // The records of an icon-pack file ("iconpack/1"), key for key.
    struct JsonIconSourceMeta {
        std::optional<QString> title;
        std::optional<QString> subset;
        std::optional<QString> version;
        std::optional<QString> author;
        std::optional<QString> url;
        std::optional<QString> license;
        std::optional<QString> licenseURL; // key "license_url"
        bool operator==(const JsonIconSourceMeta&) const = default;
    };
    struct JsonPackMeta {
        QString id;
        QString title;
        std::optional<QString> description;
        std::optional<QString> url;
        std::optional<qint64> build;
        std::optional<JsonIconSourceMeta> source;
        bool operator==(const JsonPackMeta&) const = default;
    };
    struct JsonIconEntry {
        QString id;
        QString name;
        std::optional<QString> since;
        QString svg;
        bool operator==(const JsonIconEntry&) const = default;
    };
    struct JsonPack {
        std::optional<QString> format;
        JsonPackMeta meta;
        QList<JsonIconEntry> icons;
        bool operator==(const JsonPack&) const = default;
    };

    // Why a pack could not be read.
    class LoadingError : public Error {
    public:
        enum class Kind { invalidPackFormat, invalidPackID, incompatibleFormat };

        explicit LoadingError(Kind kind);
        Kind kind() const { return m_kind; }
        bool operator==(const LoadingError& other) const { return m_kind == other.m_kind; }

        static const QString domain;

    private:
        Kind m_kind;
    };

    // The well-known sets.
    static inline const QString systemIconSetID = QString();
    static inline const QString systemIconSetTitle = QStringLiteral("Vellumark Icons");
    static inline const QString failedSystemIconSetID = QStringLiteral("<system>");
    static inline const QString failedSystemIconSetTitle = QStringLiteral("Vellumark Icons (failed to load)");
    static inline const QString userIconSetID = QStringLiteral("<user>");
    static inline const QString userIconSetTitle = QStringLiteral("My Icons");
    static inline const QString iconPackFormat = QStringLiteral("iconpack/1");

    QString id;
    QString title;
    bool userCanEditIcons = false;
    bool isInstallableIconPack = false;
    IconPackMeta iconPackMeta;
    QList<PointIcon> entries;

    bool operator==(const IconSet&) const = default;

    // Lookups scan the entries in order; the first match wins.
    std::optional<PointIcon> icon(const PointIconID& withID) const;
    // Without exactMatch titles match when they compare as the same with
    // letter case ignored.
    std::optional<PointIcon> icon(const QString& withTitle, bool exactMatch) const;
    bool contains(const PointIconID& identifier) const;
    qsizetype count() const { return entries.size(); }
    bool isEmpty() const { return entries.isEmpty(); }

    // Copies without the entries whose identifiers the other sets hold.
    IconSet removingIcons(const IconSet& presentIn) const;
    IconSet removingIcons(const QList<IconSet>& presentInAnyOf) const;

    // The built-in set's ID holds no ":". A pack's ID is ASCII letters,
    // digits, "-" and ".", holds at least one "." and does not begin with
    // one (the pack's file would be hidden and never reload).
    static bool isValidIconSetID(const QString& id, bool builtIn);

    // Reading icon packs: these throw LoadingError. Icons whose SVG gives
    // no picture are left out and, given a list, added to it.
    static IconSet fromJsonIconPackData(const QByteArray& data, QList<LeftOutPicture>* leftOut = nullptr);
    // The file's bytes, gzip-compressed or not.
    static IconSet fromGzippedJsonIconPackData(
        const QByteArray& data, QList<LeftOutPicture>* leftOut = nullptr);
    static IconSet fromJsonPack(const JsonPack& pack, bool builtIn, QList<LeftOutPicture>* leftOut = nullptr);
    // Throws std::exception describing the first mismatch when the bytes are
    // not JSON of the pack's shape and types.
    static JsonPack decodeJsonPack(const QByteArray& data);
};

} // namespace vellumark
