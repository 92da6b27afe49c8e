#pragma once

#include <ReZerereImages/LoadedImage.h>

#include <QString>

namespace vellumark {

// Stands in for an image that a document refers to but that did not load:
// it keeps the identifier and the path in the container so that the rest of
// the document stays intact. When the bytes were found but cannot be decoded
// here, it keeps them and their type, and exports them unchanged, so that
// saving the document never loses an image this machine cannot show. It
// draws nothing; without bytes it exports nothing, logging each attempt.
class PlaceholderImage final : public LoadedImage {
public:
    // The source is the identifier's container path.
    explicit PlaceholderImage(ImageID id);
    PlaceholderImage(ImageID id, QString src);
    // Keeps undecodable bytes of the given uniform type ("public.data" when
    // the type is unknown).
    PlaceholderImage(ImageID id, QString src, QByteArray originalData, QString originalType);

    const QString& src() const { return m_src; }
    // The bytes as they were read, when there were any.
    const std::optional<QByteArray>& originalData() const { return m_originalData; }

    ImageID id() const override { return m_id; }
    QString utiForExport() const override;
    std::optional<QByteArray> exportData() const override;
    bool isTemplate() const override { return false; }
    FractionalInsets fractionalInsets() const override { return {}; }
    ImageInsets insets(const Rect&) const override { return {}; }
    void draw(
        QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const override;
    std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber&) const override
    {
        return shared_from_this();
    }

private:
    ImageID m_id;
    QString m_src;
    std::optional<QByteArray> m_originalData;
    QString m_originalType;
};

} // namespace vellumark
