#pragma once

#include <Platform/types/UniformTypeTable.h>
#include <ReZerere/bundle/VersionNumber.h>

#include <QString>
#include <QUrl>

#include <optional>

namespace vellumark {

// The core module's fixed identifiers: file types and extensions, private
// clipboard types, the document format version, the product's name and the
// addresses of its web pages.
namespace Identifiers {

inline const QString documentTypeIdentifier = QStringLiteral("com.marrowby.vellumark.doc");
inline const QString documentFileExtension = QStringLiteral("vellumark");
inline const QString themeTypeIdentifier = QStringLiteral("com.marrowby.vellumark.theme");
inline const QString themeFileExtension = QStringLiteral("vellumark-theme");
inline const QString templateTypeIdentifier = QStringLiteral("com.marrowby.vellumark.template");
inline const QString templateFileExtension = QStringLiteral("vellumarkt");
inline const QString iconPackTypeIdentifier = QStringLiteral("com.marrowby.iconpack");
inline const QString iconPackFileExtension = QStringLiteral("iconpack");

// The version of the document vocabulary written; later ones are refused.
inline constexpr VersionNumber documentFormatVersion { 4, 2, 0 };

inline const QString pasteboardTypeIdentifier = QStringLiteral("com.marrowby.vellumark.pasteboard");
inline const QString eventsPasteboardTypeIdentifier
    = QStringLiteral("com.marrowby.vellumark.pasteboard.events");
inline const QString attachmentsPasteboardTypeIdentifier
    = QStringLiteral("com.marrowby.vellumark.pasteboard.attachments");
inline const QString editingActivityType = QStringLiteral("com.marrowby.vellumark.editing");
inline const QString productName = QStringLiteral("Vellumark");

inline const QString supportEmailAddress = QStringLiteral("support@vellumark.app");
inline const QString websiteAddress = QStringLiteral("https://vellumark.app/");
inline const QString socialProfileAddress = QStringLiteral("https://mastodon.social/@vellumark");

// The types of the type table; a type missing from it is logged and stands
// in as a bare type of that identifier.
const UniformType& iconPackType();
const UniformType& eventsPasteboardType();
const UniformType& attachmentsPasteboardType();

const QUrl& websiteBaseURL();
// Made on each call; nothing when the address is not valid.
std::optional<QUrl> websiteURL();
// The release notes, at one version's entry when a version is given; nothing
// when the version text makes the address invalid.
std::optional<QUrl> releaseNotesURL(const std::optional<QString>& version = std::nullopt);
QUrl timelineGalleryURL();
const QUrl& macHelpURL();
const QUrl& iosHelpURL();
QUrl filteringHelpURL();
// Where a review of the product is written.
const QUrl& reviewPageURL();

} // namespace Identifiers

} // namespace vellumark
