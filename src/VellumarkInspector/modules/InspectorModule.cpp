/*
 * Derives short type names and tells whether a module group has anything to show.
 */
#include "VellumarkInspector/modules/InspectorModule.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vellumark {

QString unqualifiedTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates with malloc, hence std::free.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // Arguments go first: in a::B<c::D> the last "::" lies inside them.
    const qsizetype arguments = name.indexOf(QLatin1Char('<'));
    if (arguments >= 0)
        name.truncate(arguments);
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    return scope >= 0 ? name.mid(scope + 2) : name;
}

// A group without modules is never applicable.
bool InspectorModuleGroup::isApplicable(const EditingContext& ec) const
{
    for (const auto& module : modules) {
        if (module->isApplicable(ec))
            return true;
    }
    return false;
}

} // namespace vellumark
