#pragma once

#include <ReZerere/values/Stringifiable.h>

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>

namespace vellumark {

// Flag types offered as a set of check boxes opt in by specialising
// UserPickableFlags<F> with
//   static const QList<F>& allFlags();     // every flag, in offering order
//   static FlagSet<F> defaultFlags();      // the default set
//   static QString title(F);               // the display title of one flag
// and EnumRawValues<F> for the raw text of each flag.
template <class F> struct UserPickableFlags;

template <class F>
concept UserPickableFlag = HasRawValues<F> && requires(const F& flag)
{
    {
        UserPickableFlags<F>::allFlags()
        } -> std::convertible_to<const QList<F>&>;
    {
        UserPickableFlags<F>::title(flag)
        } -> std::convertible_to<QString>;
};

// A set of flags of an enumeration with fewer than 64 cases. It iterates in
// declaration order, so that its stored form does not depend on hashing.
template <class F> class FlagSet {
public:
    constexpr FlagSet() = default;
    constexpr FlagSet(std::initializer_list<F> flags)
    {
        for (const F flag : flags)
            insert(flag);
    }

    constexpr bool contains(F flag) const { return (m_bits & bit(flag)) != 0; }
    constexpr void insert(F flag) { m_bits |= bit(flag); }
    constexpr void remove(F flag) { m_bits &= ~bit(flag); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr std::uint64_t bits() const { return m_bits; }

    // The members in declaration order.
    QList<F> members() const
    {
        QList<F> result;
        for (int i = 0; i < 64; ++i) {
            if ((m_bits & (std::uint64_t(1) << i)) != 0)
                result.append(F(i));
        }
        return result;
    }

    constexpr bool operator==(const FlagSet&) const = default;

private:
    static constexpr std::uint64_t bit(F flag) { return std::uint64_t(1) << static_cast<unsigned>(flag); }

    std::uint64_t m_bits = 0;
};

template <class F> size_t qHash(const FlagSet<F>& set, size_t seed = 0) noexcept
{
    return ::qHash(quint64(set.bits()), seed);
}

} // namespace vellumark
