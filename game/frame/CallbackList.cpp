/*
 * Keeps the pairs in a shared vector, which is copied only when a change arrives while an
 * invocation holds the second reference to it.
 */
#include "game/frame/CallbackList.h"

namespace Tavik {

std::vector<CallbackList::Entry>& CallbackList::Mutable() {
  if (!m_entries)
    m_entries = std::make_shared<std::vector<Entry>>();
  else if (m_entries.use_count() > 1)
    m_entries = std::make_shared<std::vector<Entry>>(*m_entries);  // an invocation is walking the old one
  return *m_entries;
}

void CallbackList::RemoveLast(const Entry& entry) {
  // Checked first, so that removing an absent pair never copies the list.
  if (CountOf(entry) == 0) return;
  std::vector<Entry>& entries = Mutable();
  // Walks from the back: with A, B, A on the list, removing A leaves A, B.
  for (std::size_t i = entries.size(); i-- > 0;)
    if (entries[i].SamePair(entry)) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

int CallbackList::CountOf(const Entry& entry) const {
  if (!m_entries) return 0;
  int n = 0;
  for (const Entry& e : *m_entries) n += e.SamePair(entry) ? 1 : 0;
  return n;
}

void CallbackList::Invoke() {
  if (Empty()) return;
  // This second reference makes Mutable copy the vector instead of editing it under the loop.
  const std::shared_ptr<std::vector<Entry>> snapshot = m_entries;
  for (const Entry& e : *snapshot)
    if (engine::Object::FromId(e.owner)) e.call(e.target, e.method.data());
}

void CallbackList::Clear() {
  if (m_entries) Mutable().clear();
}

}  // namespace Tavik
