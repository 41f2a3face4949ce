#pragma once
// The wallet: the stored preference "Cash", which this reads, adds to and shows on the scene's cash labels
// as "$" and the amount ("$250"). Every SaveManager refreshes its labels when it is created, also one that
// is not the scene's instance.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RichText;
namespace reflect {
class Registry;
}
}  // namespace engine

class SaveManager final : public engine::Behaviour {
 public:
  /// The scene's wallet; searches the loaded scenes when none is stored.
  static SaveManager* Instance();

  std::vector<engine::Ref<engine::RichText>> Cashtxt;

  /// The stored "Cash" (0 before anything was stored).
  int Cash() const;
  /// Adds `v` to the stored "Cash" (it does not replace it), then refreshes the labels. A sum outside the
  /// int range is refused with an error and nothing changes.
  void Cash(int v);
  /// Adds `amount` to the stored "Cash" as Cash(v) does and refreshes the labels of every wallet in the
  /// loaded scenes; for payers that need no wallet of their own in the scene (a level's reward). Returns
  /// whether the amount was added.
  static bool Deposit(int amount);
  /// Cash(cash): a negative amount pays, and may leave the balance below zero.
  void AddCash(int cash);
  bool HaveCash(int cost) const;
  void Init();

  void Awake() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void UpdateCashText();
};
