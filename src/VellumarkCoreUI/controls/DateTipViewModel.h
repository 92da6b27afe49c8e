#pragma once

#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>

#include <QString>

#include <optional>

namespace vellumark {

// What the dateline's tip shows: the date under the dateline and, when the
// dateline is not in its normal mode, that mode's name. Main thread only.
class DateTipViewModel final : public ObservableObject {
public:
    explicit DateTipViewModel(QString dateStr)
        : datelineModeStr(std::nullopt, this)
        , dateStr(std::move(dateStr), this)
    {
    }
    DateTipViewModel(const DateTipViewModel&) = delete;
    DateTipViewModel& operator=(const DateTipViewModel&) = delete;

    Published<std::optional<QString>> datelineModeStr;
    Published<QString> dateStr;
};

} // namespace vellumark
