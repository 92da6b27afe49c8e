#pragma once

#include <ReZerereImages/LoadedImage.h>

#include <QString>

namespace vellumark {

// Stands in for an image that a document refers to but whose bytes did not
// load: it keeps the identifier and the path in the container so that the
// rest of the document stays intact. It draws nothing and exports nothing,
// logging each attempt.
class PlaceholderImage final : public LoadedImage {
public:
    // The source is the identifier's container path.
    explicit PlaceholderImage(ImageID id);
    PlaceholderImage(ImageID id, QString src);

    const QString& src() const { return m_src; }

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
};

} // namespace vellumark
