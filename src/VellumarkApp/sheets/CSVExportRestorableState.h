#pragma once

#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <functional>
#include <utility>

namespace vellumark {

// The export settings a window remembers in its display state. Setting
// them asks the window to save its display state again.
class CSVExportRestorableState {
public:
    explicit CSVExportRestorableState(std::function<void()> invalidate = {})
        : m_invalidate(std::move(invalidate))
    {
    }
    const CSVExportSpec& spec() const { return m_spec; }
    void setSpec(CSVExportSpec spec)
    {
        m_spec = std::move(spec);
        if (m_invalidate)
            m_invalidate();
    }
    // From the display state being applied: that is no change to save.
    void restoreSpec(CSVExportSpec spec) { m_spec = std::move(spec); }

private:
    std::function<void()> m_invalidate;
    CSVExportSpec m_spec = CSVExportSpec::defaultSpec();
};

} // namespace vellumark
