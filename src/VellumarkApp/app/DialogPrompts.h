#pragma once

#include "VellumarkApp/prompts/AppPrompts.h"

namespace vellumark {

// Prompts as dialogs.
class DialogPrompts final : public AppPrompts {
public:
    int runAlert(const AlertRequest& request, QWidget* parent) override;
    std::unique_ptr<PasswordPromptSession> makePasswordPrompt(const std::optional<QString>& subjectPath,
        const std::optional<QString>& hint, const std::optional<QString>& subjectName) override;
    SaveChangesAnswer askToSaveChanges(const QString& documentName, QWidget* parent) override;
    std::optional<QString> chooseSavePath(const QString& suggestedPath, QWidget* parent) override;
    QStringList chooseFilesToOpen(QWidget* parent) override;
    // The kinds the open panel offers, the first (every kind that opens) chosen.
    static QStringList openPanelNameFilters();
};

} // namespace vellumark
