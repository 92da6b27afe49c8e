#pragma once

#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/document/DocumentTemplateLibrary.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/storage/BlobStorage.h>

namespace vellumark::test {

// Adds a user template holding events with the titles given.
inline DocumentTemplate addUserTemplate(
    const QString& name, const QStringList& titles = { QStringLiteral("Kickoff") })
{
    DocumentTemplateLibrary::shared().userTemplateStorage().writeItem(
        composeDocument(*documentWithEvents(titles), std::nullopt, DocumentSavingOptions::standard()),
        DocumentTemplateLibrary::templateFileName(name));
    return DocumentTemplate::user(name);
}

// Every user template gone and the default back to the shipped one.
inline void resetTemplates()
{
    BlobStorage& store = DocumentTemplateLibrary::shared().userTemplateStorage();
    for (const QString& item : store.itemNames())
        store.deleteItem(item);
    Preferences::instance().setDefaultDocumentTemplate(DocumentTemplateLibrary::basicLightName);
}

} // namespace vellumark::test
