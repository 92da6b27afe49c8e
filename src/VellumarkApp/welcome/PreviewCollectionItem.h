#pragma once

#include "VellumarkApp/document/ExampleDocuments.h"

#include <VellumarkCore/editing/DocumentTemplate.h>
#include <VellumarkCore/elements/BasicFileMetadata.h>

#include <Platform/errors/Error.h>
#include <Platform/geometry/Size.h>

#include <QHash>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <variant>

class QLabel;
class QMenu;
class QThreadPool;

namespace vellumark {

// One cell of the welcome window's grid: a preview of a recent document, an
// example or a template, rendered in the background, with its name below it.
class PreviewCollectionItem : public QWidget {
    Q_OBJECT
public:
    // What a cell shows; the grid's item identity and the preview cache's key.
    struct ThingToPreview {
        struct RegularDocument {
            QString path;
            bool operator==(const RegularDocument&) const = default;
        };
        std::variant<RegularDocument, ExampleDocuments::ExampleDoc, DocumentTemplate> value;

        static ThingToPreview regularDocument(QString path)
        {
            return { RegularDocument { std::move(path) } };
        }
        static ThingToPreview exampleDocument(ExampleDocuments::ExampleDoc example)
        {
            return { std::move(example) };
        }
        static ThingToPreview documentTemplate(DocumentTemplate t) { return { std::move(t) }; }

        const QString* regularDocumentPath() const;
        const ExampleDocuments::ExampleDoc* example() const;
        const DocumentTemplate* documentTemplate() const;
        QString description() const;
        bool operator==(const ThingToPreview&) const = default;
    };

    struct PreviewInfo {
        QImage previewImage;
        bool isEncrypted = false;
    };

    // Shared by every item of one grid. The cache is read and written on the
    // main thread only; the pool renders.
    struct PreviewGenerationContext {
        std::shared_ptr<QThreadPool> queue;
        std::shared_ptr<QHash<ThingToPreview, PreviewInfo>> cache;
    };

    class PreviewLoadingError : public Error {
    public:
        PreviewLoadingError(bool isLocked, BasicFileMetadata meta);
        bool isLocked;
        BasicFileMetadata meta;
    };

    static constexpr Size previewSize { 200, 150 };

    explicit PreviewCollectionItem(QWidget* parent = nullptr);
    ~PreviewCollectionItem() override;

    std::optional<ThingToPreview> thingToPreview;
    std::optional<PreviewGenerationContext> generationContext;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    virtual void updateContents();
    virtual void updateSelectionAppearance();
    // None for a thing without commands (an example).
    virtual QMenu* makeContextMenu();
    virtual void revealInFinder();
    virtual void makeDefault();
    virtual void moveToTrash();
    virtual void startPreviewGeneration();
    void prepareForReuse();

    // Renders on the calling thread; throws PreviewLoadingError or the loader's error.
    static PreviewInfo makePreview(const ThingToPreview& thing, Size size);

    // The main thread's half of a finished rendering: shown and cached only
    // while the item still shows the thing.
    void applyGeneratedPreview(const ThingToPreview& thing, const PreviewInfo& info);
    void applyPreviewFailure(const ThingToPreview& thing, bool locked);

    QImage previewImage() const { return m_image; }
    QString title() const;
    QString note() const;
    bool noteVisible() const;
    bool titleIsBold() const;

Q_SIGNALS:
    void clicked(PreviewCollectionItem* item, Qt::KeyboardModifiers modifiers);
    void doubleClicked(PreviewCollectionItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ImageView;
    class TitleBackground;

    void setImage(const QImage& image);

    ImageView* m_previewImageView = nullptr;
    TitleBackground* m_titleBackground = nullptr;
    QLabel* m_titleField = nullptr;
    QLabel* m_noteField = nullptr;
    QImage m_image;
    bool m_selected = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

size_t qHash(const PreviewCollectionItem::ThingToPreview& thing, size_t seed = 0);

} // namespace vellumark
