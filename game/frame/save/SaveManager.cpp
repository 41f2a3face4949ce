/*
 * Keeps one cash balance in the stored preferences and shows it on the labels of the wallets in
 * the loaded scenes. The component holds no copy of the amount: each read goes to the preference,
 * so several wallets cannot drift apart. Cash(v) and AddCash both end in the static Deposit, which
 * stores the new balance first and refreshes the labels afterwards.
 */
#include "game/frame/save/SaveManager.h"

#include <string>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RichText.h"
#include "game/frame/Singleton.h"

namespace {
constexpr const char* kCashKey = "Cash";
}  // namespace

SaveManager* SaveManager::Instance() { return Tavik::Singleton<SaveManager>::GetOrFind(); }

void SaveManager::Awake() {
  Tavik::Singleton<SaveManager>::Claim(*this);
  UpdateCashText();
}

int SaveManager::Cash() const { return engine::Prefs::GetInt(kCashKey); }

void SaveManager::Cash(int v) { Deposit(v); }

bool SaveManager::Deposit(int amount) {
  const int stored = engine::Prefs::GetInt(kCashKey);
  int sum = 0;
  // The builtin returns true when the sum does not fit an int. A balance of 250 and an amount of
  // -300 fit, so -50 is stored.
  if (__builtin_add_overflow(stored, amount, &sum)) {
    engine::Log::Error("SaveManager: adding " + std::to_string(amount) + " to the stored \"Cash\" of " +
                       std::to_string(stored) + " leaves the int range; the wallet stays as it is");
    return false;
  }
  // Must come before the loop, since UpdateCashText reads the balance back from the preference.
  engine::Prefs::SetInt(kCashKey, sum);
  // Every wallet of the scene shows the one balance, not only the one that was paid through.
  for (SaveManager* wallet : engine::FindObjectsOfType<SaveManager>()) wallet->UpdateCashText();
  return true;
}

void SaveManager::AddCash(int cash) { Cash(cash); }

// A balance equal to the cost is enough: 300 covers 300.
bool SaveManager::HaveCash(int cost) const { return Cash() >= cost; }

void SaveManager::Init() { UpdateCashText(); }

// The sign follows the dollar mark, so a balance of -50 shows as "$-50". Entries whose label is
// gone or unset are skipped.
void SaveManager::UpdateCashText() {
  const std::string label = "$" + std::to_string(Cash());
  for (const engine::Ref<engine::RichText>& text : Cashtxt)
    if (engine::RichText* t = text.Get()) t->SetText(label);
}

// Cash is overloaded, so the cast picks the one that adds; the reading one is not registered.
void SaveManager::Register(engine::reflect::Registry& r) {
  r.Component<SaveManager>("SaveManager")
      .Field("Cashtxt", &SaveManager::Cashtxt)
      .Method("Cash", static_cast<void (SaveManager::*)(int)>(&SaveManager::Cash))
      .Method("AddCash", &SaveManager::AddCash)
      .Method("HaveCash", &SaveManager::HaveCash)
      .Method("Init", &SaveManager::Init);
}
