#include <VellumarkCore/styles/Zoom.h>

#include <cmath>
#include <limits>

namespace vellumark {

double Zoom::clamped(double zoom)
{
    if (!(zoom >= minimum))
        return minimum;
    if (zoom >= maximum)
        return maximum;
    return zoom;
}

int Zoom::percent(double zoom)
{
    const double value = std::trunc(zoom * 100);
    // Converting a double beyond the integer range is undefined; saturate.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

double Zoom::fromPercent(int percent)
{
    return double(percent) / 100;
}

double Zoom::fromSliderPosition(double position)
{
    return std::exp2((position - 0.5) * 4);
}

double Zoom::sliderPosition(double zoom)
{
    if (zoom < 0)
        return 0;
    return std::log2(zoom) * 0.25 + 0.5;
}

} // namespace vellumark
