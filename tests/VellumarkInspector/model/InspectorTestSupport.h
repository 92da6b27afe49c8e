/*
 * Lets the model tests read and edit through an InspectorEnvironment without a panel. Edits run
 * directly on the document of the given context, and their names are kept so that a test can
 * compare them with the changes found in the document.
 */
#pragma once

#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkInspector/catalogue/ModuleCatalogue.h>
#include <VellumarkInspector/modules/InspectorEnvironment.h>

namespace vellumark::test {

// An environment over a context: edits commit on the context's document,
// their names are recorded.
class RecordingEnvironment final : public InspectorEnvironment {
public:
    explicit RecordingEnvironment(std::shared_ptr<EditingContext> ec)
        : m_ec(std::move(ec))
    {
    }
    std::shared_ptr<EditingContext> editingContext() const override { return m_ec; }
    std::shared_ptr<EditingHost> editingHost() const override { return host; }
    QList<InspectorModuleGroup> allModuleGroups() const override { return VellumarkInspector::moduleGroups(); }
    void noteChange() override { ++changeNotices; }
    void performEdit(const QString& actionName, const EditBody& body) override
    {
        // The lambda holds body by reference, so it may be used only while this call lasts. The
        // name is appended after the update returns, so an update that throws leaves no name
        // behind.
        m_ec->doc().update(actionName, [&](TimelineDocument::Mutation& copy) { body(copy); });
        editNames.append(actionName);
    }

    QStringList editNames;
    int changeNotices = 0;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

private:
    std::shared_ptr<EditingContext> m_ec;
};

// The items' identifiers, in order.
inline QStringList idsOf(const InspectorItemList& items)
{
    QStringList ids;
    for (const AnyInspectorItem& item : items)
        ids.append(item.id);
    return ids;
}

} // namespace vellumark::test
