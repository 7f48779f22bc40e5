#include "net/huffman.h"

#include "net/bitstream.h"

#include <algorithm>
#include <utility>

namespace {

NetHuffmanCoder* gCoder = nullptr;

// The longest code: a path through every inner node.
constexpr size_t kMaxDepth = 1024;

// Bits gathered in a word and stored a byte at a time, the first bit at the top of
// each byte (the stream's own layout).
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& bytes) : mBytes(bytes) { mBytes.clear(); }
    void Put(uint32_t value, uint32_t n) { // n <= 24
        mWord = (mWord << n) | (value & ((1u << n) - 1));
        mPending += n;
        mBits += n;
        while (mPending >= 8) {
            mPending -= 8;
            mBytes.push_back(uint8_t(mWord >> mPending));
        }
    }
    // The bytes, the last one filled from its top bit; returns the bit count.
    uint64_t Finish() {
        if (mPending > 0) mBytes.push_back(uint8_t(mWord << (8 - mPending)));
        mPending = 0;
        return mBits;
    }

private:
    std::vector<uint8_t>& mBytes;
    uint64_t mWord = 0;
    uint32_t mPending = 0;
    uint64_t mBits = 0;
};

} // namespace

NetHuffmanCoder::NetHuffmanCoder() = default;

NetHuffmanCoder::~NetHuffmanCoder() = default;

void NetHuffmanCoder::Create() {
    if (!gCoder) gCoder = new NetHuffmanCoder();
}

void NetHuffmanCoder::Destroy() {
    delete gCoder;
    gCoder = nullptr;
}

NetHuffmanCoder* NetHuffmanCoder::Get() {
    return gCoder;
}

void NetHuffmanCoder::Use(const std::function<void(NetHuffmanCoder&)>& f) {
    if (gCoder) {
        f(*gCoder);
    } else {
        NetHuffmanCoder temporary;
        f(temporary);
    }
}

NetHuffmanCoder::Index NetHuffmanCoder::NewNode(uint8_t symbol, uint32_t weight) {
    const Index i = Index(++mNodeCount);
    mNodes[i] = Node{};
    mNodes[i].symbol = symbol;
    mNodes[i].weight = weight;
    return i;
}

NetHuffmanCoder::Index NetHuffmanCoder::NewBlock(uint32_t weight, Index below) {
    const Index i = mFreeBlocks;
    Block& block = mBlocks[i];
    mFreeBlocks = block.higher;
    block = Block{};
    block.weight = weight;
    block.lower = below;
    block.higher = below ? mBlocks[below].higher : mLowest;
    if (block.higher) mBlocks[block.higher].lower = i;
    if (below)
        mBlocks[below].higher = i;
    else
        mLowest = i;
    return i;
}

void NetHuffmanCoder::StartTree() {
    mNodeCount = 0;
    mFreeBlocks = 0;
    for (Index i = kMaxNodes; i > 0; --i) {
        mBlocks[i].higher = mFreeBlocks;
        mFreeBlocks = i;
    }
    mLowest = 0;
    for (Index& leaf : mLeaves) leaf = 0;
    mRoot = mNyt = NewNode(0, 0);
}

void NetHuffmanCoder::PushFront(Index i, Index b) {
    Node& node = mNodes[i];
    Block& block = mBlocks[b];
    node.block = b;
    node.blockPrev = 0;
    node.blockNext = block.front;
    if (block.front)
        mNodes[block.front].blockPrev = i;
    else
        block.back = i;
    block.front = i;
}

void NetHuffmanCoder::Unlink(Index i) {
    Node& node = mNodes[i];
    const Index b = node.block;
    Block& block = mBlocks[b];
    if (node.blockPrev)
        mNodes[node.blockPrev].blockNext = node.blockNext;
    else
        block.front = node.blockNext;
    if (node.blockNext)
        mNodes[node.blockNext].blockPrev = node.blockPrev;
    else
        block.back = node.blockPrev;
    node.blockPrev = node.blockNext = 0;
    node.block = 0;
    if (!block.front) {
        // An empty block leaves the list.
        if (block.lower)
            mBlocks[block.lower].higher = block.higher;
        else
            mLowest = block.higher;
        if (block.higher) mBlocks[block.higher].lower = block.lower;
        block.higher = mFreeBlocks;
        mFreeBlocks = b;
    }
}

void NetHuffmanCoder::Increment(Index i) {
    // Called for the back (oldest) node of its block only.
    Node& node = mNodes[i];
    const Index from = node.block;
    Block& block = mBlocks[from];
    Index to = block.higher;
    const bool next = to && mBlocks[to].weight == node.weight + 1;
    ++node.weight;
    if (!node.blockPrev && !next) {
        // Alone in its block, and no block of the new weight: the block takes it.
        ++block.weight;
        return;
    }
    if (!next) to = NewBlock(node.weight, from);
    Unlink(i);
    PushFront(i, to);
}

void NetHuffmanCoder::JoinWeightOne(Index i) {
    const Index b = mLowest && mBlocks[mLowest].weight == 1 ? mLowest : NewBlock(1, 0);
    PushFront(i, b);
}

void NetHuffmanCoder::Exchange(Index a, Index b) {
    // The nodes keep their places in the tree and in their block list (both have
    // the same weight) and swap what they hold.
    Node& x = mNodes[a];
    Node& y = mNodes[b];
    std::swap(x.symbol, y.symbol);
    std::swap(x.left, y.left);
    std::swap(x.right, y.right);
    for (Index i : {a, b}) {
        Node& node = mNodes[i];
        if (node.left) mNodes[node.left].parent = i;
        if (node.right) mNodes[node.right].parent = i;
        if (IsLeaf(i) && i != mNyt) mLeaves[node.symbol] = i;
    }
}

void NetHuffmanCoder::UpdateFrom(Index p) {
    while (p) {
        // Every node met here weighs at least 1, so it is in a block.
        const Index leader = mBlocks[mNodes[p].block].back;
        bool stop = false;
        if (leader == p) {
            // p leads its block already.
        } else if (leader == mNodes[p].parent) {
            UpdateFrom(mNodes[p].parent);
            stop = true;
        } else {
            Exchange(p, leader);
            p = leader;
        }
        // p is now the last of its block: it leaves it for the block of weight + 1.
        Increment(p);
        if (stop) return;
        p = mNodes[p].parent;
    }
}

void NetHuffmanCoder::AddSymbol(uint8_t symbol) {
    const Index old = mNyt;
    mNodes[old].weight = 1;
    JoinWeightOne(old);
    const Index leaf = NewNode(symbol, 1);
    mNodes[old].right = leaf;
    mNodes[leaf].parent = old;
    mLeaves[symbol] = leaf;
    JoinWeightOne(leaf);
    const Index escape = NewNode(0, 0);
    mNodes[old].left = escape;
    mNodes[escape].parent = old;
    mNyt = escape;
    UpdateFrom(mNodes[old].parent);
}

namespace {

template <class N>
void PutCode(const N* nodes, uint16_t i, BitWriter& out) {
    // Gathered leaf to root, written root to leaf; most codes fit one word.
    uint64_t word = 0;
    uint32_t depth = 0;
    for (; nodes[i].parent && depth < 64; i = nodes[i].parent, ++depth)
        word |= uint64_t(nodes[nodes[i].parent].right == i) << depth;
    if (nodes[i].parent) {
        bool path[kMaxDepth];
        size_t deep = 0;
        for (; nodes[i].parent && deep < kMaxDepth; i = nodes[i].parent)
            path[deep++] = nodes[nodes[i].parent].right == i;
        while (deep > 0) out.Put(path[--deep], 1);
    }
    while (depth > 16) {
        depth -= 16;
        out.Put(uint32_t(word >> depth), 16);
    }
    if (depth > 0) out.Put(uint32_t(word), depth);
}

} // namespace

void NetHuffmanCoder::Encode(const uint8_t* bytes, size_t count, NetBitStream& out) {
    StartTree();
    BitWriter writer(mBuffer);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t x = bytes[i];
        if (const Index leaf = mLeaves[x]) {
            PutCode(mNodes, leaf, writer);
            UpdateFrom(leaf);
        } else {
            if (mNyt != mRoot) PutCode(mNodes, mNyt, writer);
            writer.Put(x, 8);
            AddSymbol(x);
        }
    }
    const uint64_t bits = writer.Finish();
    // Appended in pieces the stream's bit count can take.
    constexpr uint64_t kPiece = uint64_t(1) << 28;
    for (uint64_t at = 0; at < bits; at += kPiece)
        out.WritePayload(mBuffer.data() + at / 8, uint32_t(std::min(kPiece, bits - at)));
}

bool NetHuffmanCoder::Decode(NetBitStream& in, uint32_t bitCount, std::vector<uint8_t>& bytes,
                             size_t maxBytes) {
    StartTree();
    // Every one of the bits is read before the decoding ends, so asking for more than
    // the stream holds can only fail.
    if (bitCount > in.GetBitsLeft()) return false;
    const uint32_t start = in.GetReadPosition();
    const uint32_t first = start / 8;
    const uint32_t last = uint32_t((uint64_t(start) + bitCount + 7) / 8);
    mBuffer.resize(last - first);
    for (uint32_t i = first; i < last; ++i) mBuffer[i - first] = in.GetByte(i);
    const uint8_t* data = mBuffer.data();
    uint64_t at = start % 8; // position in data
    const uint64_t end = at + bitCount;
    auto bit = [&] {
        const bool b = (data[at / 8] >> (7 - at % 8)) & 1;
        ++at;
        return b;
    };
    bool ok = true;
    while (at < end) {
        Index node = mRoot;
        while (!IsLeaf(node)) {
            if (at == end) {
                ok = false;
                break;
            }
            node = bit() ? mNodes[node].right : mNodes[node].left;
            if (!node) {
                ok = false;
                break;
            }
        }
        if (!ok) break;
        if (bytes.size() >= maxBytes) {
            ok = false;
            break;
        }
        if (node != mNyt) {
            bytes.push_back(mNodes[node].symbol);
            UpdateFrom(node);
        } else {
            if (end - at < 8) {
                ok = false;
                break;
            }
            uint8_t x = 0;
            for (int k = 0; k < 8; ++k) x = uint8_t((x << 1) | bit());
            // The escape only ever announces a byte without a leaf; a second leaf for the
            // same byte would grow the tree past its table.
            if (mLeaves[x] || mNodeCount + 2 > kMaxNodes) {
                ok = false;
                break;
            }
            bytes.push_back(x);
            AddSymbol(x);
        }
    }
    in.SetReadPosition(uint32_t(start + (at - start % 8)));
    return ok;
}
