#include "Platform/types/UniformTypeTable.h"

#include <QSet>

namespace vellumark {

namespace {
QList<UniformType> applicationTypes()
{
    const QString data = QStringLiteral("public.data");
    const QString content = QStringLiteral("public.content");
    const QString text = QStringLiteral("public.text");
    const QString plainText = QStringLiteral("public.plain-text");
    const QString image = QStringLiteral("public.image");
    const QString json = QStringLiteral("public.json");
    const QString xml = QStringLiteral("public.xml");
    return {
        { QStringLiteral("public.item"), {}, {}, {} },
        { data, { QStringLiteral("public.item") }, {}, { QStringLiteral("application/octet-stream") } },
        { content, {}, {}, {} },
        { QStringLiteral("public.url"), { data }, {}, {} },
        { QStringLiteral("public.file-url"), { QStringLiteral("public.url") }, {},
            { QStringLiteral("text/uri-list") } },
        { text, { data, content }, {}, {} },
        { plainText, { text }, { QStringLiteral("txt"), QStringLiteral("text") },
            { QStringLiteral("text/plain") } },
        { QStringLiteral("public.utf8-plain-text"), { plainText }, {},
            { QStringLiteral("text/plain;charset=utf-8") } },
        { QStringLiteral("public.html"), { text }, { QStringLiteral("html"), QStringLiteral("htm") },
            { QStringLiteral("text/html") } },
        { xml, { text }, { QStringLiteral("xml") },
            { QStringLiteral("application/xml"), QStringLiteral("text/xml") } },
        { json, { text }, { QStringLiteral("json") }, { QStringLiteral("application/json") } },
        { QStringLiteral("public.rtf"), { text }, { QStringLiteral("rtf") },
            { QStringLiteral("text/rtf"), QStringLiteral("application/rtf") } },
        { QStringLiteral("public.delimited-values-text"), { text }, {}, {} },
        { QStringLiteral("public.comma-separated-values-text"),
            { QStringLiteral("public.delimited-values-text") }, { QStringLiteral("csv") },
            { QStringLiteral("text/csv") } },
        { QStringLiteral("public.tab-separated-values-text"),
            { QStringLiteral("public.delimited-values-text") },
            { QStringLiteral("tsv"), QStringLiteral("tab") },
            { QStringLiteral("text/tab-separated-values") } },
        { image, { data, content }, {}, {} },
        { QStringLiteral("public.png"), { image }, { QStringLiteral("png") },
            { QStringLiteral("image/png") } },
        { QStringLiteral("public.jpeg"), { image }, { QStringLiteral("jpeg"), QStringLiteral("jpg") },
            { QStringLiteral("image/jpeg") } },
        { QStringLiteral("com.compuserve.gif"), { image }, { QStringLiteral("gif") },
            { QStringLiteral("image/gif") } },
        { QStringLiteral("com.microsoft.bmp"), { image }, { QStringLiteral("bmp") },
            { QStringLiteral("image/bmp") } },
        { QStringLiteral("com.microsoft.ico"), { image }, { QStringLiteral("ico") },
            { QStringLiteral("image/vnd.microsoft.icon"), QStringLiteral("image/x-icon") } },
        { QStringLiteral("public.tiff"), { image }, { QStringLiteral("tiff"), QStringLiteral("tif") },
            { QStringLiteral("image/tiff") } },
        { QStringLiteral("org.webmproject.webp"), { image }, { QStringLiteral("webp") },
            { QStringLiteral("image/webp") } },
        { QStringLiteral("public.heic"), { image }, { QStringLiteral("heic") },
            { QStringLiteral("image/heic") } },
        { QStringLiteral("public.heif"), { image }, { QStringLiteral("heif") },
            { QStringLiteral("image/heif") } },
        { QStringLiteral("public.avif"), { image }, { QStringLiteral("avif") },
            { QStringLiteral("image/avif") } },
        { QStringLiteral("public.svg-image"), { image, xml }, { QStringLiteral("svg") },
            { QStringLiteral("image/svg+xml") } },
        { QStringLiteral("com.marrowby.vellumark.doc"), { data, content }, { QStringLiteral("vellumark") },
            { QStringLiteral("application/x-vellumark") } },
        { QStringLiteral("com.marrowby.vellumark.template"), { data, content },
            { QStringLiteral("vellumarkt") }, { QStringLiteral("application/x-vellumark-template") } },
        { QStringLiteral("com.marrowby.vellumark.theme"), { data, content },
            { QStringLiteral("vellumark-theme") }, { QStringLiteral("application/x-vellumark-theme") } },
        { QStringLiteral("com.marrowby.iconpack"), { data, content }, { QStringLiteral("iconpack") },
            { QStringLiteral("application/x-vellumark-iconpack") } },
        // Private clipboard formats: "application/x-" and the identifier.
        { QStringLiteral("com.marrowby.vellumark.pasteboard.events"), {}, {},
            { QStringLiteral("application/x-com.marrowby.vellumark.pasteboard.events") } },
        { QStringLiteral("com.marrowby.vellumark.pasteboard.attachments"), {}, {},
            { QStringLiteral("application/x-com.marrowby.vellumark.pasteboard.attachments") } },
    };
}
} // namespace

UniformTypeTable::UniformTypeTable(const QList<UniformType>& types)
    : m_types(types)
{
    for (qsizetype i = 0; i < m_types.size(); ++i)
        m_byIdentifier.insert(m_types.at(i).identifier, i);
}

const UniformTypeTable& UniformTypeTable::shared()
{
    static const UniformTypeTable table(applicationTypes());
    return table;
}

const UniformType* UniformTypeTable::find(const QString& identifier) const
{
    const auto it = m_byIdentifier.constFind(identifier);
    return it == m_byIdentifier.cend() ? nullptr : &m_types.at(it.value());
}

bool UniformTypeTable::conforms(const QString& identifier, const QString& baseIdentifier) const
{
    if (!find(identifier) || !find(baseIdentifier))
        return false;
    QSet<QString> seen;
    QStringList pending { identifier };
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        if (current == baseIdentifier)
            return true;
        if (seen.contains(current))
            continue;
        seen.insert(current);
        if (const UniformType* type = find(current))
            pending.append(type->conformsTo);
    }
    return false;
}

const UniformType* UniformTypeTable::typeForFilenameExtension(
    const QString& extension, const QString& baseIdentifier) const
{
    if (extension.isEmpty())
        return nullptr;
    for (const UniformType& type : m_types)
        if (type.filenameExtensions.contains(extension, Qt::CaseInsensitive)
            && conforms(type.identifier, baseIdentifier))
            return &type;
    return nullptr;
}

const UniformType* UniformTypeTable::typeForMimeType(const QString& mimeType) const
{
    for (const UniformType& type : m_types)
        if (type.mimeTypes.contains(mimeType, Qt::CaseInsensitive))
            return &type;
    return nullptr;
}

} // namespace vellumark
