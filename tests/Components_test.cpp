// Components: an owner destroys what it owns, the last created first, and a component destroyed
// on its own leaves its owner, which then never destroys it again.
#include "Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TNoted : public TComponent {
public:
  TNoted(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), FName(std::move(name)), FLog(log) {}
  ~TNoted() override { FLog.push_back(FName); }

private:
  std::string FName;
  std::vector<std::string>& FLog;
};

TEST(Components, AnOwnerDestroysWhatItOwnsTheLastCreatedFirst) {
  std::vector<std::string> log;
  auto owner = std::make_unique<TNoted>(nullptr, "owner", log);
  auto* a = new TNoted(owner.get(), "a", log);
  new TNoted(a, "a.1", log);
  new TNoted(owner.get(), "b", log);
  new TNoted(owner.get(), "c", log);
  owner.reset();
  // The owner's own destructor body runs first; its components go while its base is destroyed.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "a", "a.1"}));
}

TEST(Components, OneDestroyedOnItsOwnLeavesItsOwner) {
  std::vector<std::string> log;
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* a = new TNoted(owner.get(), "a", log);
  auto* b = new TNoted(owner.get(), "b", log);
  TComponentRef<TNoted> refA(a), refB(b);
  delete a;
  EXPECT_FALSE(refA);
  EXPECT_EQ(refB.Get(), b);
  owner.reset();  // b only: a is not destroyed twice
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(refB);
  EXPECT_FALSE(TComponentRef<TNoted>());
}

}  // namespace
