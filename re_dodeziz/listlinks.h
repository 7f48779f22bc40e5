#pragma once
// Link surgery shared by the doubly linked lists (BLList, BLCachedList): nodes
// with next and prev pointers between a head and a tail. Counting, allocating
// and freeing nodes stay with each list.

namespace bl::listlinks {

// Links n in after node; a null node links it in at the head.
template <typename Node>
void LinkAfter(Node*& head, Node*& tail, Node* node, Node* n) {
    n->prev = node;
    n->next = node ? node->next : head;
    if (n->next)
        n->next->prev = n;
    else
        tail = n;
    if (node)
        node->next = n;
    else
        head = n;
}

// Takes node out, fixing head, tail and neighbours; node's own pointers are left.
template <typename Node>
void Unlink(Node*& head, Node*& tail, Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
}

// Hands every node from head on to release (which may free it).
template <typename Node, typename Release>
void ReleaseAll(Node* head, Release&& release) {
    while (head) {
        Node* next = head->next;
        release(head);
        head = next;
    }
}

// The first node from head whose value equals value, or null.
template <typename Node, typename T>
Node* Find(Node* head, const T& value) {
    for (Node* p = head; p; p = p->next)
        if (p->value == value) return p;
    return nullptr;
}

} // namespace bl::listlinks
