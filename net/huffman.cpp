#include "net/huffman.h"

#include "net/bitstream.h"
#include "net/blockpool.h"

#include <utility>

namespace {

NetHuffmanCoder* gCoder = nullptr;

// A tree holds at most 256 leaves, 255 inner nodes and the escape leaf.
constexpr size_t kMaxDepth = 1024;

} // namespace

NetHuffmanCoder::NetHuffmanCoder() : mPool(std::make_unique<NetBlockPool>(sizeof(Node), 512)) {}

NetHuffmanCoder::~NetHuffmanCoder() {
    for (Node* node : mNodes) mPool->Return(node);
}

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

NetHuffmanCoder::Node* NetHuffmanCoder::NewNode(uint8_t symbol, uint32_t weight) {
    Node* node = mPool->Take<Node>();
    node->symbol = symbol;
    node->weight = weight;
    mNodes.push_back(node);
    return node;
}

void NetHuffmanCoder::StartTree() {
    for (Node* node : mNodes) mPool->Return(node);
    mNodes.clear();
    mBlocks.clear();
    for (Node*& leaf : mLeaves) leaf = nullptr;
    mRoot = mNyt = NewNode(0, 0);
}

void NetHuffmanCoder::PushFront(Node* node) {
    Block& block = mBlocks[node->weight];
    node->blockPrev = nullptr;
    node->blockNext = block.front;
    if (block.front)
        block.front->blockPrev = node;
    else
        block.back = node;
    block.front = node;
}

void NetHuffmanCoder::Unlink(Node* node) {
    auto it = mBlocks.find(node->weight);
    if (it == mBlocks.end()) return;
    Block& block = it->second;
    if (node->blockPrev)
        node->blockPrev->blockNext = node->blockNext;
    else if (block.front == node)
        block.front = node->blockNext;
    else
        return; // not in this list
    if (node->blockNext)
        node->blockNext->blockPrev = node->blockPrev;
    else
        block.back = node->blockPrev;
    node->blockPrev = node->blockNext = nullptr;
    if (!block.front) mBlocks.erase(it);
}

void NetHuffmanCoder::Exchange(Node* a, Node* b) {
    // The nodes keep their places in the tree and in their block list (both have
    // the same weight) and swap what they hold.
    std::swap(a->symbol, b->symbol);
    std::swap(a->weight, b->weight);
    std::swap(a->left, b->left);
    std::swap(a->right, b->right);
    for (Node* node : {a, b}) {
        if (node->left) node->left->parent = node;
        if (node->right) node->right->parent = node;
        if (node->IsLeaf() && node != mNyt) mLeaves[node->symbol] = node;
    }
}

void NetHuffmanCoder::UpdateFrom(Node* p) {
    while (p) {
        auto it = mBlocks.find(p->weight);
        Node* leader = it == mBlocks.end() ? p : it->second.back;
        bool stop = false;
        if (leader == p) {
            // p leads its block already.
        } else if (leader == p->parent) {
            UpdateFrom(p->parent);
            stop = true;
        } else {
            Exchange(p, leader);
            p = leader;
        }
        // p is now the last of its block: it leaves it for the block of weight + 1.
        Unlink(p);
        ++p->weight;
        PushFront(p);
        if (stop) return;
        p = p->parent;
    }
}

void NetHuffmanCoder::AddSymbol(uint8_t symbol) {
    Node* old = mNyt;
    old->weight = 1;
    PushFront(old);
    Node* leaf = NewNode(symbol, 1);
    old->right = leaf;
    leaf->parent = old;
    mLeaves[symbol] = leaf;
    PushFront(leaf);
    Node* escape = NewNode(0, 0);
    old->left = escape;
    escape->parent = old;
    mNyt = escape;
    UpdateFrom(old->parent);
}

void NetHuffmanCoder::AppendCode(const Node* node, NetBitStream& out) const {
    bool path[kMaxDepth];
    size_t depth = 0;
    for (; node->parent && depth < kMaxDepth; node = node->parent)
        path[depth++] = node->parent->right == node;
    while (depth > 0) out.WriteBit(path[--depth]);
}

void NetHuffmanCoder::Encode(const uint8_t* bytes, size_t count, NetBitStream& out) {
    StartTree();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t x = bytes[i];
        if (Node* leaf = mLeaves[x]) {
            AppendCode(leaf, out);
            UpdateFrom(leaf);
        } else {
            if (mNyt != mRoot) AppendCode(mNyt, out);
            out.WriteUnsigned8(x, 8);
            AddSymbol(x);
        }
    }
}

bool NetHuffmanCoder::Decode(NetBitStream& in, uint32_t bitCount, std::vector<uint8_t>& bytes,
                             size_t maxBytes) {
    StartTree();
    uint32_t n = bitCount;
    while (n > 0) {
        Node* node = mRoot;
        while (!node->IsLeaf()) {
            bool bit = false;
            if (n == 0 || !in.ReadBit(bit)) return false;
            --n;
            node = bit ? node->right : node->left;
            if (!node) return false;
        }
        if (bytes.size() >= maxBytes) return false;
        if (node != mNyt) {
            bytes.push_back(node->symbol);
            UpdateFrom(node);
        } else {
            uint8_t x = 0;
            if (n < 8 || !in.ReadUnsigned8(x, 8)) return false;
            n -= 8;
            bytes.push_back(x);
            AddSymbol(x);
        }
    }
    return true;
}
