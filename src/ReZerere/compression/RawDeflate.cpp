#include "ReZerere/compression/RawDeflate.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vellumark::RawDeflate {

namespace {
// zlib counts in uInt: feed it at most this much at a time.
constexpr qsizetype zlibChunk = qsizetype(1) << 30;
constexpr qsizetype firstOutputChunk = qsizetype(64) << 10;

Bytef* bytes(const char* data)
{
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}
} // namespace

quint32 crc32(QByteArrayView input)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (qsizetype done = 0; done < input.size();) {
        const qsizetype part = std::min(input.size() - done, zlibChunk);
        crc = ::crc32(crc, bytes(input.data() + done), uInt(part));
        done += part;
    }
    return quint32(crc);
}

std::optional<qsizetype> deflateAppending(QByteArrayView input, qsizetype outputLimit, QByteArray& output)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    const qsizetype start = output.size();
    const qsizetype limit = std::max<qsizetype>(outputLimit, 0);
    // Documents shrink to a small fraction: room for a sixteenth of the input
    // is a start, doubled while the stream wants more.
    qsizetype room = std::min(limit, std::max(firstOutputChunk, input.size() / 16));
    output.resize(start + room);
    qsizetype consumed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == room) {
            if (room == limit)
                break;
            room = std::min(limit, room * 2);
            output.resize(start + room);
        }
        if (stream.avail_in == 0 && consumed < input.size()) {
            const qsizetype part = std::min(input.size() - consumed, zlibChunk);
            stream.next_in = bytes(input.data() + consumed);
            stream.avail_in = uInt(part);
            consumed += part;
        }
        const qsizetype space = std::min(room - produced, zlibChunk);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + start + produced);
        stream.avail_out = uInt(space);
        const int flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
        status = ::deflate(&stream, flush);
        produced += space - qsizetype(stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_out > 0)
            status = Z_OK; // more input wanted
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        output.resize(start);
        return std::nullopt;
    }
    output.resize(start + produced);
    return produced;
}

namespace {

// The window of the format: a piece may refer this far back into the ones before.
constexpr qsizetype windowSize = qsizetype(1) << 15;
// Room for a piece's code to begin with: documents shrink to far less.
constexpr qsizetype firstPieceRoom = qsizetype(16) << 10;

// Processors this thread may run on (a process pinned to two cores gets two).
int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

// Level 5 gives documents a stream 1–2 % longer than the default level 6
// in about 85 % of its time.
constexpr int pieceLevel = 5;

// One encoder state, reset for every piece it encodes.
class PieceEncoder {
public:
    PieceEncoder()
    {
        m_ready = deflateInit2(&m_stream, pieceLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~PieceEncoder()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    PieceEncoder(const PieceEncoder&) = delete;
    PieceEncoder& operator=(const PieceEncoder&) = delete;

    // The piece's code, ending in a sync flush; none when zlib failed.
    std::optional<QByteArray> encode(QByteArrayView input, QByteArrayView primer)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return std::nullopt;
        if (!primer.isEmpty()
            && deflateSetDictionary(
                   &m_stream, reinterpret_cast<const Bytef*>(primer.data()), uInt(primer.size()))
                != Z_OK)
            return std::nullopt;
        QByteArray code(std::max(firstPieceRoom, input.size() / 8), Qt::Uninitialized);
        qsizetype consumed = 0;
        qsizetype produced = 0;
        for (;;) {
            if (m_stream.avail_in == 0 && consumed < input.size()) {
                const qsizetype part = std::min(input.size() - consumed, zlibChunk);
                m_stream.next_in = bytes(input.data() + consumed);
                m_stream.avail_in = uInt(part);
                consumed += part;
            }
            if (produced == code.size())
                code.resize(code.size() * 2);
            const qsizetype space = std::min(code.size() - produced, zlibChunk);
            m_stream.next_out = reinterpret_cast<Bytef*>(code.data() + produced);
            m_stream.avail_out = uInt(space);
            const bool last = consumed == input.size();
            const int status = ::deflate(&m_stream, last ? Z_SYNC_FLUSH : Z_NO_FLUSH);
            produced += space - qsizetype(m_stream.avail_out);
            if (status != Z_OK && status != Z_BUF_ERROR)
                return std::nullopt;
            // The flush is complete once it left room unused.
            if (last && m_stream.avail_in == 0 && m_stream.avail_out > 0)
                break;
        }
        code.truncate(produced);
        return code;
    }

private:
    z_stream m_stream {};
    bool m_ready = false;
};

} // namespace

struct PieceDeflater::State {
    struct Piece {
        QByteArray input;
        QByteArray primer;
        std::optional<QByteArray> code;
        quint32 crc = 0;
        qsizetype size = 0;
    };

    // Pieces added and not yet encoded beyond this number make the caller
    // encode one itself rather than run further ahead.
    qsizetype maximumUnfinished() const { return 2 * qsizetype(maximumWorkers) + 2; }

    void encode(Piece& piece, PieceEncoder& encoder)
    {
        piece.crc = RawDeflate::crc32(piece.input);
        piece.code = encoder.encode(piece.input, piece.primer);
        piece.input.truncate(0);
        std::lock_guard guard(lock);
        if (qsizetype(spares.size()) < maximumUnfinished())
            spares.push_back(std::exchange(piece.input, QByteArray()));
        else
            piece.input = QByteArray();
        piece.primer = QByteArray();
        --unfinished;
        changed.notify_all();
    }

    // Takes the oldest piece nobody encodes yet; the lock is held.
    Piece* takeWaiting()
    {
        if (waiting.empty())
            return nullptr;
        Piece* piece = waiting.front();
        waiting.pop_front();
        return piece;
    }

    void work()
    {
        PieceEncoder encoder;
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return !waiting.empty() || stopping; });
            Piece* piece = takeWaiting();
            if (!piece)
                return;
            guard.unlock();
            encode(*piece, encoder);
            guard.lock();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Piece>> pieces;
    std::deque<Piece*> waiting;
    qsizetype unfinished = 0;
    bool stopping = false;
    std::vector<QByteArray> spares;
    // The input's last 32 KiB so far, which primes the next piece.
    QByteArray tail;
    int maximumWorkers = std::max(1, usableProcessors() - 1);
    std::vector<std::thread> workers;
    // The caller's own, for the pieces it encodes itself.
    std::unique_ptr<PieceEncoder> callerEncoder;
};

PieceDeflater::PieceDeflater()
    : m_state(std::make_unique<State>())
{
}

PieceDeflater::~PieceDeflater()
{
    {
        std::lock_guard guard(m_state->lock);
        m_state->stopping = true;
        m_state->waiting.clear();
        m_state->changed.notify_all();
    }
    for (std::thread& worker : m_state->workers)
        worker.join();
}

void PieceDeflater::add(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    State& state = *m_state;
    auto added = std::make_unique<State::Piece>();
    added->size = piece.size();
    added->primer = state.tail;
    if (piece.size() >= windowSize) {
        state.tail = piece.last(windowSize);
    } else {
        state.tail.append(piece);
        if (state.tail.size() > windowSize)
            state.tail = state.tail.last(windowSize);
    }
    added->input = std::move(piece);

    State::Piece* own = nullptr;
    {
        std::unique_lock guard(state.lock);
        state.waiting.push_back(added.get());
        state.pieces.push_back(std::move(added));
        ++state.unfinished;
        if (qsizetype(state.workers.size()) < state.maximumWorkers)
            state.workers.emplace_back([&state] { state.work(); });
        state.changed.notify_all();
        if (state.unfinished > state.maximumUnfinished())
            own = state.takeWaiting();
    }
    if (own) {
        if (!state.callerEncoder)
            state.callerEncoder = std::make_unique<PieceEncoder>();
        state.encode(*own, *state.callerEncoder);
    }
}

QByteArray PieceDeflater::spareBuffer()
{
    std::lock_guard guard(m_state->lock);
    if (m_state->spares.empty())
        return {};
    QByteArray spare = std::move(m_state->spares.back());
    m_state->spares.pop_back();
    return spare;
}

std::optional<PieceDeflater::Stream> PieceDeflater::finish()
{
    State& state = *m_state;
    for (;;) {
        State::Piece* own = nullptr;
        {
            std::unique_lock guard(state.lock);
            own = state.takeWaiting();
            if (!own) {
                state.changed.wait(guard, [&state] { return state.unfinished == 0; });
                break;
            }
        }
        if (!state.callerEncoder)
            state.callerEncoder = std::make_unique<PieceEncoder>();
        state.encode(*own, *state.callerEncoder);
    }

    Stream stream;
    qsizetype codeSize = 2;
    for (const auto& piece : state.pieces) {
        if (!piece->code)
            return std::nullopt;
        codeSize += piece->code->size();
    }
    stream.data.reserve(codeSize);
    stream.crc = RawDeflate::crc32({});
    for (const auto& piece : state.pieces) {
        stream.data.append(*piece->code);
        stream.crc = quint32(crc32_combine(stream.crc, piece->crc, z_off_t(piece->size)));
        stream.inputSize += piece->size;
    }
    // A last block, empty and of fixed codes, ends the stream.
    stream.data.append("\x03\x00", 2);
    state.pieces.clear();
    state.spares.clear();
    return stream;
}

InflateResult inflate(QByteArrayView input, qsizetype outputLimit, qsizetype expectedSize)
{
    InflateResult result;
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return result;
    QByteArray& out = result.data;
    const qsizetype limit = std::max<qsizetype>(outputLimit, 0);
    qsizetype consumed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size()) {
            // One byte beyond the limit shows a longer stream.
            const qsizetype wanted = produced == 0 && expectedSize > 0
                ? expectedSize + 1
                : std::max(produced * 2, firstOutputChunk);
            const qsizetype grown = limit - produced < wanted - produced ? limit + 1 : wanted;
            if (grown <= produced)
                break;
            out.resize(grown);
        }
        if (stream.avail_in == 0 && consumed < input.size()) {
            const qsizetype part = std::min(input.size() - consumed, zlibChunk);
            stream.next_in = bytes(input.data() + consumed);
            stream.avail_in = uInt(part);
            consumed += part;
        }
        const qsizetype room = std::min(out.size() - produced, zlibChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        produced += room - qsizetype(stream.avail_out);
    }
    inflateEnd(&stream);
    if (produced > limit) {
        out.truncate(limit);
        result.status = InflateStatus::tooLong;
        return result;
    }
    out.truncate(produced);
    if (status == Z_STREAM_END)
        result.status = InflateStatus::complete;
    else if (status == Z_BUF_ERROR || status == Z_OK)
        result.status = InflateStatus::cutShort;
    else
        result.status = InflateStatus::corrupt;
    return result;
}

} // namespace vellumark::RawDeflate
