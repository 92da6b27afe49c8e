/*
 * Turns the fixed identifiers and addresses into type records and URLs. The type getters look up
 * the shared type table once and keep a copy in a function static. Addresses that must be valid
 * are parsed once under a precondition, while those that may be refused are parsed on each call
 * and returned as an optional. The gallery and filtering pages are resolved against already parsed
 * base addresses.
 */
#include "VellumarkCore/module/Identifiers.h"

#include <ReZerere/logging/Log.h>
#include <ReZerere/numbers/Precondition.h>

namespace vellumark::Identifiers {

using namespace Qt::StringLiterals;

namespace {

UniformType typeFromTable(const QString& identifier)
{
    if (const UniformType* type = UniformTypeTable::shared().find(identifier))
        return *type;
    // Callers keep the result in a static, so a missing type is logged once per getter, not on
    // each use.
    logSNO(u"no uniform type for "_s + identifier);
    return UniformType { identifier, {}, {}, {} };
}

// One of the fixed addresses; the texts are ours, so a bad one is a fault.
QUrl fixedURL(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    precondition(url.isValid(), "invalid fixed address");
    return url;
}

} // namespace

const UniformType& iconPackType()
{
    static const UniformType type = typeFromTable(iconPackTypeIdentifier);
    return type;
}

const UniformType& eventsPasteboardType()
{
    static const UniformType type = typeFromTable(eventsPasteboardTypeIdentifier);
    return type;
}

const UniformType& attachmentsPasteboardType()
{
    static const UniformType type = typeFromTable(attachmentsPasteboardTypeIdentifier);
    return type;
}

const QUrl& websiteBaseURL()
{
    static const QUrl url = fixedURL(websiteAddress);
    return url;
}

std::optional<QUrl> websiteURL()
{
    const QUrl url(websiteAddress, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

std::optional<QUrl> releaseNotesURL(const std::optional<QString>& version)
{
    // Version 4.2 gives a path ending in release-notes/#4.2; without a version there is no
    // fragment.
    QString text = websiteAddress + u"release-notes/"_s;
    if (version)
        text += u'#' + *version;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QUrl timelineGalleryURL()
{
    return websiteBaseURL().resolved(QUrl(u"gallery/"_s));
}

const QUrl& macHelpURL()
{
    static const QUrl url = fixedURL(websiteAddress + u"help/mac/"_s);
    return url;
}

const QUrl& iosHelpURL()
{
    static const QUrl url = fixedURL(websiteAddress + u"help/ios/"_s);
    return url;
}

QUrl filteringHelpURL()
{
    const UniformType* html = UniformTypeTable::shared().find(u"public.html"_s);
    const QString extension
        = html && !html->filenameExtensions.isEmpty() ? html->filenameExtensions.first() : u"html"_s;
    // The base must end in a slash: resolving would otherwise replace its last segment, mac,
    // instead of adding to it.
    return macHelpURL().resolved(QUrl(u"filtering."_s + extension));
}

const QUrl& reviewPageURL()
{
    static const QUrl url = fixedURL(websiteAddress + u"review?action=write-review"_s);
    return url;
}

} // namespace vellumark::Identifiers
