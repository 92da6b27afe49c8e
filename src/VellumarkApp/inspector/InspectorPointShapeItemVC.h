#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkCore/icons/PointIconID.h>

#include <memory>

namespace vellumark {

class EditingContext;
class PointShapePicker;

// The point icon of the selected events, through the point-shape picker; a
// pick is committed at once, and a refused one shows why and the previous
// icon again.
class InspectorPointShapeItemVC final : public SingleEditableValueInspectorItemVC<PointIconID> {
    Q_OBJECT
public:
    explicit InspectorPointShapeItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent = nullptr);

    PointShapePicker* field() const { return m_field; }

protected:
    void valueDidChange() override;
    void editableDidChange() override;

private:
    void edited();

    PointShapePicker* m_field;
};

} // namespace vellumark
