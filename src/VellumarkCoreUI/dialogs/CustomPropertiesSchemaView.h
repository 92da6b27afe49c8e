#pragma once

#include <ReZerere/reactive/State.h>
#include <VellumarkCore/customprops/CustomPropertySchemaChange.h>

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace vellumark {

class EditingContext;
class Popover;

// The document's custom event property definitions: add, remove, rename,
// retype and reorder them in a working copy. Apply hands the difference from
// the document's definitions to the finish handler, Cancel (or closing the
// sheet) hands none; the handler runs once. The document itself is never
// changed here, but for the identifiers Add takes from it.
class CustomPropertiesSchemaView final : public QDialog {
    Q_OBJECT
public:
    using ID = DocumentElementID<CustomPropertyDef>;
    using FinishHandler = std::function<void(const std::optional<CustomPropertySchemaChange>&)>;

    CustomPropertiesSchemaView(
        const std::shared_ptr<EditingContext>& ec, FinishHandler onFinish, QWidget* parent = nullptr);
    ~CustomPropertiesSchemaView() override;

    const QList<CustomPropertyDef>& baseline() const { return m_baseline; }
    // The working copy.
    const QList<CustomPropertyDef>& shadow() const;
    const State<std::optional<ID>>& sel() const { return m_sel; }
    const State<std::optional<ID>>& textFieldFocused() const { return m_textFieldFocused; }
    const State<bool>& detailsPresented() const { return m_detailsPresented; }
    CustomPropertySchemaChange pendingChange() const;

    QListView* list() const { return m_list; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QToolButton* detailsButton() const { return m_detailsButton; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    // The row of a definition in the list, or nothing.
    QWidget* rowWidget(const ID& id) const;

    void select(const std::optional<ID>& id);
    void addProperty();
    // Asks first when events of the document hold a value for the property,
    // naming how many.
    void removeSelectedProperty();
    // How many events of the document hold a value for the definition.
    qsizetype eventsHoldingValue(const ID& id) const;
    // Moves the definitions at the source offsets to the destination offset,
    // counted in the list before the move.
    void moveProperties(const QList<int>& sources, int destination);
    void setName(const ID& id, const QString& name);
    void setType(const ID& id, const CustomPropertyType& type);
    void applyChange();
    void cancelEditing();

    // "Changes: " and the counts; empty for an empty change.
    static QString changeSummary(const CustomPropertySchemaChange& change);
    // The lines of the details popover, headline first.
    static QStringList changeDetails(const CustomPropertySchemaChange& change);

    void done(int result) override;

private:
    class Model;

    void finish(const std::optional<CustomPropertySchemaChange>& change);
    void installRow(int row);
    QWidget* makeRow(const CustomPropertyDef& definition);
    void changed();
    void removeProperty(const ID& id);

    std::shared_ptr<EditingContext> m_ec;
    QList<CustomPropertyDef> m_baseline;
    FinishHandler m_onFinish;
    State<std::optional<ID>> m_sel;
    State<std::optional<ID>> m_textFieldFocused;
    State<bool> m_detailsPresented { false };
    bool m_finished = false;
    bool m_removing = false;
    Model* m_model = nullptr;
    QListView* m_list = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QToolButton* m_detailsButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPointer<Popover> m_detailsPopover;
    QLabel* m_detailsContent = nullptr;
    std::vector<Subscription> m_subscriptions;
};

} // namespace vellumark
