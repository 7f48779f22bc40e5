/*
 * Keeps one process-wide list of live particle groups, which the constructor appends to and the
 * destructor removes from, and sorts collections of groups into drawing order. The list and the
 * collections hold plain pointers and own no group.
 */
#include "platform/engine/vparticlegroup.h"

#include <algorithm>

namespace {

// Never destroyed: groups living in statics may go after it at exit.
std::vector<VisParticleGroup_cl*>& AllGroups() {
    static auto* all = new std::vector<VisParticleGroup_cl*>();
    return *all;
}

// A strict comparison, as std::stable_sort requires: groups with equal order and key give false.
// As (order, key), the groups (1, 5), (1, 9), (0, 0) sort to (0, 0), (1, 9), (1, 5).
bool SortGroups(const VisParticleGroup_cl* a, const VisParticleGroup_cl* b) {
    if (a->GetRenderOrder() != b->GetRenderOrder()) return a->GetRenderOrder() < b->GetRenderOrder();
    return a->GetSortKey() > b->GetSortKey();
}

} // namespace

VisParticleGroup_cl::VisParticleGroup_cl() {
    AllGroups().push_back(this);
}

VisParticleGroup_cl::~VisParticleGroup_cl() {
    auto& all = AllGroups();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int VisParticleGroup_cl::GetElementCount() {
    return int(AllGroups().size());
}

VisParticleGroup_cl* VisParticleGroup_cl::GetElement(int i) {
    return AllGroups()[size_t(i)];
}

VisParticleGroup_cl::Sorter VisParticleGroup_cl::GetParticleGroupSorter() {
    return &SortGroups;
}

VisParticleGroupCollection_cl::VisParticleGroupCollection_cl(int initial, int grow) {
    (void)grow;
    m_list.reserve(size_t(std::max(initial, 0)));
}

void VisParticleGroupCollection_cl::Sort(VisParticleGroup_cl::Sorter sorter) {
    if (sorter) std::stable_sort(m_list.begin(), m_list.end(), sorter);
}
