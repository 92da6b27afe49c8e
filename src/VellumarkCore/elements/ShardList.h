#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vellumark {

// The shards of a sharded table: a power of two of implicitly shared
// shards, held in implicitly shared blocks of up to `blockSize`. A copy
// shares everything; its first write to a shard copies the short list of
// blocks, the one block and the one shard, so that many small shards cost
// little to write to after a copy.
template <class Shard> class ShardList {
public:
    static constexpr int blockBits = 6;
    static constexpr qsizetype blockSize = qsizetype(1) << blockBits;

    ShardList() = default;

    // The shard of a hash among 2^bits shards: the top bits of the
    // multiplied hash, since the shards' own tables place their keys by the
    // low bits of the hash mixed again.
    static qsizetype indexOf(std::size_t hash, int bits)
    {
        if (bits == 0)
            return 0;
        const std::uint64_t mixed = std::uint64_t(hash) * 0x9E3779B97F4A7C15ull;
        return qsizetype(mixed >> (64 - bits));
    }

    // As many empty shards.
    explicit ShardList(qsizetype count)
    {
        m_count = count;
        const qsizetype blocks = (count + blockSize - 1) / blockSize;
        m_blocks.reserve(blocks);
        for (qsizetype b = 0; b < blocks; ++b)
            m_blocks.append(QList<Shard>(std::min(blockSize, count - b * blockSize)));
    }

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    const Shard& at(qsizetype index) const
    {
        return m_blocks.at(index >> blockBits).at(index & (blockSize - 1));
    }
    // Copies what another list shares on the way to the shard.
    Shard& operator[](qsizetype index) { return m_blocks[index >> blockBits][index & (blockSize - 1)]; }

    // Whether writing to the shard would copy nothing: no other list
    // shares the blocks, the shard's block or the shard.
    bool isDetached(qsizetype index) const
    {
        return m_blocks.isDetached() && m_blocks.at(index >> blockBits).isDetached()
            && at(index).isDetached();
    }
    // Whether no other list shares the blocks or any block.
    bool blocksDetached() const
    {
        return m_blocks.isDetached()
            && std::all_of(
                m_blocks.cbegin(), m_blocks.cend(), [](const QList<Shard>& b) { return b.isDetached(); });
    }

    // Calls body(shard) for every shard in order.
    template <class Body> void forEach(Body&& body) const
    {
        for (const QList<Shard>& block : m_blocks) {
            for (const Shard& shard : block)
                body(shard);
        }
    }
    // The same with each shard writable (copying whatever is shared).
    template <class Body> void forEachWritable(Body&& body)
    {
        for (QList<Shard>& block : m_blocks) {
            for (Shard& shard : block)
                body(shard);
        }
    }

private:
    QList<QList<Shard>> m_blocks;
    qsizetype m_count = 0;
};

} // namespace vellumark
