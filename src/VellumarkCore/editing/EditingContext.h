#pragma once

#include "VellumarkCore/editing/EditingLayout.h"
#include "VellumarkCore/editing/FontChanging.h"
#include "VellumarkCore/editing/FontSelection.h"
#include "VellumarkCore/editing/Selection.h"
#include "VellumarkCore/editing/SelectionAttributeValue.h"
#include "VellumarkCore/editing/WritableKeyPath.h"

#include <VellumarkCore/dateformat/DateValueFormatSpec.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/document/EventSummaryContext.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>

#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

class EditingHost;
class TagIndex;
class TimelineDocument;
struct DocumentChange;
struct RestorableState;
struct TimelineDocumentBuilderElement;

// The editing facade of one open document, shared by its window, inspector,
// toolbar and action handlers: the document with its layout and tag index,
// and the editing state of the window (editing allowed, example shown,
// selection, font selection, filter). Nothing in it refers to a window.
//
// Published properties announce a coming change on objectWillChange(), then
// publish their new value (also when it equals the old one). The context
// re-announces the document's will-change signal and the layout's time
// configuration changes, and after every committed document change it drops
// selected items that no longer name visible elements and announces the
// font selection again. The font selection is made when first read after
// the selection or the fonts changed, not on every change; its subscribers
// hear of a new one at the next turn of the event loop. Main thread only.
class EditingContext final : public ObservableObject, public FontChanging, public FontSelectionOwner {
public:
    enum class UneditableReason { bundledExample };

    struct ReloadType {
        enum class Kind { bundledExample, regularDocument, templateForNewDocument };
        Kind kind = Kind::regularDocument;
        // The example's base name, for bundledExample.
        QString exampleBasename = {};

        static ReloadType bundledExample(QString basename)
        {
            return { Kind::bundledExample, std::move(basename) };
        }
        static ReloadType regularDocument() { return { Kind::regularDocument, {} }; }
        static ReloadType templateForNewDocument() { return { Kind::templateForNewDocument, {} }; }
        bool operator==(const ReloadType&) const = default;
    };

    using BuilderFunction = std::function<QList<TimelineDocumentBuilderElement>()>;

    // A new empty document on a new router, laid out once.
    static std::shared_ptr<EditingContext> create(
        bool isEditing, const EditingLayoutFactory& makeLayout = defaultEditingLayoutFactory());
    // The given document, editable, laid out once.
    static std::shared_ptr<EditingContext> forDocument(std::shared_ptr<TimelineDocument> document,
        const EditingLayoutFactory& makeLayout = defaultEditingLayoutFactory());
    // The given document, not editable, not laid out.
    static std::shared_ptr<EditingContext> viewing(std::shared_ptr<TimelineDocument> document,
        const EditingLayoutFactory& makeLayout = defaultEditingLayoutFactory());
    // A document built from the elements on a new router, laid out once.
    static std::shared_ptr<EditingContext> building(bool isEditing, const BuilderFunction& build,
        const EditingLayoutFactory& makeLayout = defaultEditingLayoutFactory());
    // The other context's document, layout and tag index, its example name,
    // selection and filter; never editable while it shows an example.
    static std::shared_ptr<EditingContext> sharing(const EditingContext& other, bool isEditing);
    // A snapshot: a copy of the other's layout over a detached working copy
    // of its document, which later edits do not reach; not editable. Its
    // tag index covers an empty document.
    static std::shared_ptr<EditingContext> copying(const EditingContext& other);

    // A new context whose new document holds the event (a point event
    // "New Event" on 1999-12-31 without one), with that event selected.
    static std::shared_ptr<EditingContext> singleEventContext(
        const std::optional<Event>& event, bool isEditing);

    EditingContext(const EditingContext&) = delete;
    EditingContext& operator=(const EditingContext&) = delete;
    ~EditingContext() override;

    // The property accessors are out of line: their bodies would build the
    // publishers' code in every file that includes this header.
    bool isEditing() const;
    void setIsEditing(bool editing);
    Publisher<bool> isEditingPublisher() const;

    std::optional<QString> bundledExampleBasename() const;
    void setBundledExampleBasename(std::optional<QString> basename);
    Publisher<std::optional<QString>> bundledExampleBasenamePublisher() const;
    std::optional<UneditableReason> uneditableReason() const
    {
        return bundledExampleBasename() ? std::optional(UneditableReason::bundledExample) : std::nullopt;
    }

    TimelineDocument& doc() const { return *m_doc; }
    const std::shared_ptr<TimelineDocument>& documentPointer() const { return m_doc; }
    EditingLayout& layout() const { return *m_layout; }
    const std::shared_ptr<EditingLayout>& layoutPointer() const { return m_layout; }
    // The whole layout, sharing ownership with layoutPointer(); none when the
    // context was made with a stand-in.
    std::shared_ptr<Layout> wholeLayout() const
    {
        Layout* whole = m_layout->wholeLayout();
        return whole ? std::shared_ptr<Layout>(m_layout, whole) : nullptr;
    }
    TagIndex& tagIndex() const { return *m_tagIndex; }

    Selection sel() const;
    // Publishes, then announces the font selection unless both sets stayed.
    void setSel(Selection selection);
    void modifySel(const std::function<void(Selection&)>& change);
    Publisher<Selection> selPublisher() const;

    // Made on the first reading after a change, then held.
    FontSelection fontSel() const;
    // The current font selection at once, then a new one after changes of
    // the selection or the document: one handed in at once, one to be made
    // from the selection at the next turn of the event loop, once for all
    // the changes until then. Made only while someone subscribes.
    Publisher<FontSelection> fontSelPublisher() const;

    EventFilterInput eventFilter() const;
    // Does not touch the layout; applyEventFilter does.
    void setEventFilter(EventFilterInput filter);
    Publisher<EventFilterInput> eventFilterPublisher() const;
    void applyEventFilter(const EventFilterInput& filter);

    // The ad-hoc highlight last switched off, for switching it on again.
    const DateRange& previousAdHocHighlight() const { return m_previousAdHocHighlight; }
    void setPreviousAdHocHighlight(const DateRange& range) { m_previousAdHocHighlight = range; }

    // Replaces the document's contents with those read from a file.
    void reload(const TimelineDocument& source, const ReloadType& type);

    // FontChanging: the fonts of the selected event and section titles (or
    // their styles' base fonts for empty titles); with nothing selected, the
    // time index header font.
    void computeFontSelection(SelectionFontAccumulator& accumulator) const override;
    void applyFontChange(const QString& intent, const FontTransformation& transformation) override;
    // FontSelectionOwner.
    void updateFontSelection(const FontChanging& source) override;

    // Style commands over the selection, each one commit.
    template <class T> void changeEventStyle(const T& value, const WritableKeyPath<EventStyle, T>& keyPath)
    {
        changeEventStyles([&](EventStyle& style) { setValueAtWritableKeyPath(style, keyPath, value); });
    }
    template <class T1, class T2>
    void changeEventStyle(const T1& value1, const WritableKeyPath<EventStyle, T1>& keyPath1, const T2& value2,
        const WritableKeyPath<EventStyle, T2>& keyPath2)
    {
        changeEventStyles(
            [&](EventStyle& style) { setValueAtWritableKeyPath(style, keyPath1, value1, keyPath2, value2); });
    }
    template <class T>
    void changeSectionStyle(const T& value, const WritableKeyPath<SectionStyle, T>& keyPath)
    {
        changeSectionStyles([&](SectionStyle& style) { setValueAtWritableKeyPath(style, keyPath, value); });
    }
    void changeTextColor(const ColorChoice& color);
    void changeBackgroundColor(const ColorChoice& color);

    // Readings across the selection.
    SelectionAttributeValue<ColorChoice> textColor() const;
    ColorChoice backgroundColor() const;
    // Over the effective styles of the selected events that exist.
    template <class T>
    SelectionAttributeValue<T> eventStyleValue(const WritableKeyPath<EventStyle, T>& keyPath) const
    {
        auto result = SelectionAttributeValue<T>::noSelection();
        forEachSelectedEventStyle(
            [&](const EventStyle& style) { result = result.adding(keyPath.read(style)); });
        return result;
    }
    // Over the styles of the selected sections, whether or not they exist.
    template <class T>
    SelectionAttributeValue<T> sectionStyleValue(const WritableKeyPath<SectionStyle, T>& keyPath) const
    {
        auto result = SelectionAttributeValue<T>::noSelection();
        forEachSelectedSectionStyle(
            [&](const SectionStyle& style) { result = result.adding(keyPath.read(style)); });
        return result;
    }

    // The section a new event goes into: that of the selected events (the
    // first in section order), else the first leaf at or after the first
    // selected section in layout order, else the first leaf.
    std::optional<Selection::SectionID> placementForNewEvent() const;
    // Track order (no track last), then identifier text; false when either is missing.
    bool sectionOrderedBefore(const Selection::SectionID& a, const Selection::SectionID& b) const;

    // The display state: the editing flag, the selection, the filter text
    // and the hide-empty-sections flag, then the layout's share.
    void saveRestorableState(RestorableState& state) const;
    // The layout's share, then the editing flag, the filter and the selection.
    void restoreRestorableState(const RestorableState& state);
    // A formatter for the spec and the document's current time context; the
    // pool is dropped whole once the time context has changed.
    std::shared_ptr<const DateValueFormatter> dateValueFormatter(const DateValueFormatSpec& spec);
    // Scrolls the host to centre the range's nearer end when the range lies
    // wholly outside the visible dates.
    void revealDateRange(const DateRange& range, EditingHost& host) const;
    // What the event and date summaries read of this context.
    EventSummaryContext eventSummaryContext() const;

private:
    struct Parts {
        std::shared_ptr<TimelineDocument> doc;
        std::shared_ptr<EditingLayout> layout;
        std::shared_ptr<TagIndex> tagIndex;
    };

    EditingContext(Parts parts, bool isEditing, std::optional<QString> bundledExampleBasename, Selection sel,
        EventFilterInput eventFilter, bool performFirstLayout);
    static Parts makeParts(
        std::shared_ptr<TimelineDocument> document, const EditingLayoutFactory& makeLayout);

    class FontSelectionState;

    void selectionDidChange(const Selection& old);
    void documentChanged(const DocumentChange& change);
    // Announces a coming change, holds the value (none: made when read), then
    // publishes to the font selection's subscribers.
    void fontSelectionDidChange(std::optional<FontSelection> value, bool madeHere);
    FontSelection makeFontSelection() const;
    void changeEventStyles(const std::function<void(EventStyle&)>& change);
    void changeSectionStyles(const std::function<void(SectionStyle&)>& change);
    void forEachSelectedEventStyle(const std::function<void(const EventStyle&)>& body) const;
    void forEachSelectedSectionStyle(const std::function<void(const SectionStyle&)>& body) const;

    Published<bool> m_isEditing;
    Published<std::optional<QString>> m_bundledExampleBasename;
    std::shared_ptr<TimelineDocument> m_doc;
    std::shared_ptr<EditingLayout> m_layout;
    Published<Selection> m_sel;
    // Shared with the font selection's publishers, which may outlive the context.
    std::shared_ptr<FontSelectionState> m_fontSel;
    // Every selected item stood when the document last changed, and the
    // items have not changed since.
    bool m_selectionValidated = false;
    Published<EventFilterInput> m_eventFilter;
    std::shared_ptr<TagIndex> m_tagIndex;
    DateRange m_previousAdHocHighlight;
    std::vector<Subscription> m_subs;
    QHash<DateValueFormatSpec, std::shared_ptr<const DateValueFormatter>> m_dvfpool;
};

} // namespace vellumark
