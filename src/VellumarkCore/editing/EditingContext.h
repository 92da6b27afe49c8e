#pragma once

#include "VellumarkCore/editing/Selection.h"

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// The per-document editing facade as far as the action handlers need it so
// far: the document, the selection, and whether editing is allowed.
class EditingContext {
public:
    enum class UneditableReason { bundledExample };

    EditingContext(std::shared_ptr<TimelineDocument> document, bool isEditing);

    bool isEditing() const { return m_isEditing; }
    void setIsEditing(bool editing) { m_isEditing = editing; }
    // The base name of the built-in example shown here; absent for every other document.
    const std::optional<QString>& bundledExampleBasename() const { return m_bundledExampleBasename; }
    void setBundledExampleBasename(std::optional<QString> basename)
    {
        m_bundledExampleBasename = std::move(basename);
    }
    std::optional<UneditableReason> uneditableReason() const
    {
        return m_bundledExampleBasename ? std::optional(UneditableReason::bundledExample) : std::nullopt;
    }

    TimelineDocument& doc() const { return *m_document; }
    const Selection& sel() const { return m_selection; }
    void setSel(Selection selection) { m_selection = std::move(selection); }

private:
    bool m_isEditing;
    std::optional<QString> m_bundledExampleBasename;
    std::shared_ptr<TimelineDocument> m_document;
    Selection m_selection;
};

} // namespace vellumark
