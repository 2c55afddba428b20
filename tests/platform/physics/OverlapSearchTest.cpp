// The physics keeps its candidate pairs from step to step and searches its trees only for the
// colliders whose fat bounds changed. These tests play a field of colliders that drift (mostly by
// less than their fat bounds' margin, so that nothing searches again), jump, grow, change layer,
// stop or start being triggers, switch off and on, and come and go, and hold every step's stay
// reports to the overlaps worked out from the colliders' shapes alone.

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/EngineTest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace td::test {
namespace {

class StayLog : public Component {
  public:
    std::vector<const Entity*> others;
    void OnTriggerStay2D(Collider2D& other) override { others.push_back(&other.entity()); }
};

// Box2D rounds a box's corners by this much.
constexpr float kPolygonRadius = b2_polygonRadius;
// Pairs this close to touching may go either way in float arithmetic: not checked.
constexpr float kTouchingBand = 2e-3f;

struct Piece {
    Entity* entity = nullptr;
    CircleCollider2D* circle = nullptr;  // or a box
    BoxCollider2D* box = nullptr;
    StayLog* log = nullptr;
    bool gone = false;  // destroyed: not checked from its destruction on
};

// How far apart two colliders' shapes are (negative: by how much they overlap), for unturned
// entities at scale 1 without offsets.
float Separation(const Piece& a, const Piece& b) {
    const Vector3 pa = a.entity->position();
    const Vector3 pb = b.entity->position();
    if (a.circle && b.circle) {
        return std::hypot(pa.x - pb.x, pa.y - pb.y) - a.circle->radius - b.circle->radius;
    }
    if (a.box && b.box) {
        const float gapX = std::fabs(pa.x - pb.x) - (a.box->size.x + b.box->size.x) / 2;
        const float gapY = std::fabs(pa.y - pb.y) - (a.box->size.y + b.box->size.y) / 2;
        const float gap = gapX > 0 && gapY > 0 ? std::hypot(gapX, gapY) : std::max(gapX, gapY);
        return gap - 2 * kPolygonRadius;
    }
    const Piece& circle = a.circle ? a : b;
    const Piece& box = a.circle ? b : a;
    const Vector3 c = circle.entity->position();
    const Vector3 p = box.entity->position();
    const float gapX = std::fabs(c.x - p.x) - box.box->size.x / 2;
    const float gapY = std::fabs(c.y - p.y) - box.box->size.y / 2;
    const float gap = gapX > 0 && gapY > 0 ? std::hypot(gapX, gapY) : std::max(gapX, gapY);
    return gap - circle.circle->radius - kPolygonRadius;
}

class OverlapSearchTest : public EngineTest {
  protected:
    static constexpr double kStep = 0.02;
    static constexpr float kField = 8;

    Physics2D& physics() { return engine().physics(); }
    Collider2D& ColliderOf(const Piece& piece) const {
        return piece.circle ? static_cast<Collider2D&>(*piece.circle) : *piece.box;
    }

    std::vector<int> Layers() {
        return {physics().NameToLayer("Enemy"), physics().NameToLayer("Turret"),
                physics().NameToLayer("Missile"), physics().NameToLayer("Coin"), 0};
    }

    Piece MakePiece(int index, std::mt19937& random) {
        std::uniform_real_distribution<float> along(0, kField);
        std::uniform_int_distribution<int> pick(0, 99);
        Piece piece;
        piece.entity = world().CreateEntity(fmt::format("Piece {}", index));
        piece.entity->SetPosition({along(random), along(random), 0});
        piece.entity->SetLayer(Layers()[static_cast<size_t>(pick(random)) % Layers().size()]);
        if (pick(random) < 60) {
            piece.circle = piece.entity->AddComponent<CircleCollider2D>();
            piece.circle->radius = 0.2f + 0.01f * static_cast<float>(pick(random) % 80);
        } else {
            piece.box = piece.entity->AddComponent<BoxCollider2D>();
            piece.box->size = {0.2f + 0.01f * static_cast<float>(pick(random) % 60),
                               0.2f + 0.01f * static_cast<float>(pick(random) % 60)};
        }
        ColliderOf(piece).isTrigger = pick(random) < 40;
        piece.log = piece.entity->AddComponent<StayLog>();
        return piece;
    }

    // One random change to a piece, or none.
    void Change(std::vector<Piece>& pieces, size_t index, std::mt19937& random, int& made) {
        std::uniform_int_distribution<int> pick(0, 999);
        std::uniform_real_distribution<float> drift(-0.03f, 0.03f);
        std::uniform_real_distribution<float> along(0, kField);
        Piece& piece = pieces[index];
        Entity& entity = *piece.entity;
        const int roll = pick(random);
        if (roll < 600) {
            entity.SetPosition(entity.position() + Vector3{drift(random), drift(random), 0});
        } else if (roll < 620) {
            entity.SetPosition({along(random), along(random), 0});
        } else if (roll < 635) {
            Collider2D& collider = ColliderOf(piece);
            collider.isTrigger = !collider.isTrigger;
        } else if (roll < 650) {
            if (piece.circle) piece.circle->radius = 0.1f + 0.01f * static_cast<float>(pick(random) % 120);
            if (piece.box)
                piece.box->size = {0.1f + 0.001f * static_cast<float>(pick(random)), piece.box->size.y};
        } else if (roll < 665) {
            entity.SetLayer(Layers()[static_cast<size_t>(pick(random)) % Layers().size()]);
        } else if (roll < 680) {
            entity.SetActive(!entity.activeSelf());
        } else if (roll < 685) {
            world().Destroy(&entity);
            piece.gone = true;
            pieces.push_back(MakePiece(made++, random));
        }
    }

    // Every pair that must overlap now is reported to both sides once, and no pair that must not.
    void ExpectStaysMatchTheShapes(const std::vector<Piece>& pieces, int step) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& a = pieces[i];
            if (a.gone) continue;
            std::multiset<const Entity*> reported(a.log->others.begin(), a.log->others.end());
            for (size_t j = 0; j < pieces.size(); ++j) {
                const Piece& b = pieces[j];
                if (i == j || b.gone) continue;
                const size_t count = reported.count(b.entity);
                const float separation = Separation(a, b);
                const bool registered = a.entity->activeInHierarchy() && b.entity->activeInHierarchy();
                const bool meet = registered && (ColliderOf(a).isTrigger || ColliderOf(b).isTrigger) &&
                                  physics().LayersCollide(a.entity->layer(), b.entity->layer());
                if (meet && separation < -kTouchingBand) {
                    EXPECT_EQ(count, 1u) << "step " << step << ": " << a.entity->name() << " and "
                                         << b.entity->name() << " overlap by " << -separation;
                } else if (!meet || separation > kTouchingBand) {
                    EXPECT_EQ(count, 0u)
                        << "step " << step << ": " << a.entity->name() << " and " << b.entity->name()
                        << " are apart by " << separation << (meet ? "" : " or never meet");
                }
            }
        }
    }
};

TEST_F(OverlapSearchTest, StaysFollowTheShapesWhateverChangesBetweenSteps) {
    std::mt19937 random(16);
    std::vector<Piece> pieces;
    int made = 0;
    for (int i = 0; i < 48; ++i) pieces.push_back(MakePiece(made++, random));
    const int turret = physics().NameToLayer("Turret");
    const int enemy = physics().NameToLayer("Enemy");
    for (int step = 0; step < 400; ++step) {
        for (Piece& piece : pieces) {
            if (!piece.gone) piece.log->others.clear();
        }
        Frames(1, kStep);
        ExpectStaysMatchTheShapes(pieces, step);
        if (HasFailure()) return;
        // Destroyed pieces are gone once their frame is over.
        for (size_t i = 0, count = pieces.size(); i < count; ++i) {
            if (!pieces[i].gone) Change(pieces, i, random, made);
        }
        if (step % 60 == 30)
            physics().SetLayersCollide(turret, enemy, !physics().LayersCollide(turret, enemy));
    }
}

// A unit creeping by much less than the fat bounds' margin each step is reported from the step its
// shape first overlaps the range's to the last.
TEST_F(OverlapSearchTest, CreepingUnitIsReportedFromTheStepItsShapeOverlaps) {
    Entity* range = world().CreateEntity("Range");
    auto* circle = range->AddComponent<CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = 1;
    Entity* unit = world().CreateEntity("Unit");
    unit->SetPosition({1.505f, 0, 0});
    unit->AddComponent<CircleCollider2D>()->radius = 0.2f;
    auto* log = range->AddComponent<StayLog>();
    Frames(1, kStep);
    EXPECT_TRUE(log->others.empty());
    int firstStay = -1;
    for (int step = 0; step < 40 && firstStay < 0; ++step) {
        unit->SetPosition(unit->position() - Vector3{0.01f, 0, 0});
        Frames(1, kStep);
        if (!log->others.empty()) firstStay = step;
    }
    EXPECT_EQ(firstStay, 30) << "1.505 - 0.01 * 31 is 1.195, within 1.2 of the range's centre";
    int lastStay = -1;
    for (int step = 0; step < 40; ++step) {
        log->others.clear();
        unit->SetPosition(unit->position() + Vector3{0.004f, 0, 0});
        Frames(1, kStep);
        if (!log->others.empty()) lastStay = step;
    }
    EXPECT_EQ(lastStay, 0) << "at 1.199 still in, at 1.203 apart";
}

// Adds a stay log to the other side at its second stay (the first lets the physics settle what
// it knows of the other side).
class LogGiver : public Component {
  public:
    StayLog* given = nullptr;
    int stays = 0;
    void OnTriggerStay2D(Collider2D& other) override {
        if (++stays == 2) given = other.entity().AddComponent<StayLog>();
    }
};

enum class HandlerArrival { AddedBetweenSteps, AddedByTheOtherSidesHandler, EnabledLater };

class HandlerArrivalTest : public OverlapSearchTest, public ::testing::WithParamInterface<HandlerArrival> {};

// A unit overlapping a range for steps with nothing but its collider is passed over by the reports;
// once it has a handler, it gets the very next stay.
TEST_P(HandlerArrivalTest, UnitThatGainsAHandlerGetsTheNextStay) {
    Entity* range = world().CreateEntity("Range");
    auto* circle = range->AddComponent<CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = 1;
    Entity* unit = world().CreateEntity("Unit");
    unit->AddComponent<CircleCollider2D>()->radius = 0.2f;
    StayLog* disabledLog = nullptr;
    if (GetParam() == HandlerArrival::EnabledLater) {
        disabledLog = unit->AddComponent<StayLog>();
        disabledLog->SetEnabled(false);
    }
    auto* rangeLog = range->AddComponent<StayLog>();
    Frames(3, kStep);
    ASSERT_EQ(rangeLog->others.size(), 3u);

    StayLog* log = nullptr;
    switch (GetParam()) {
        case HandlerArrival::AddedBetweenSteps:
            log = unit->AddComponent<StayLog>();
            break;
        case HandlerArrival::EnabledLater:
            log = disabledLog;
            log->SetEnabled(true);
            break;
        case HandlerArrival::AddedByTheOtherSidesHandler: {
            // The range, registered first, is told first: the unit's handler is there when the
            // same pair reaches the unit's side.
            auto* giver = range->AddComponent<LogGiver>();
            Frames(2, kStep);
            ASSERT_NE(giver->given, nullptr);
            EXPECT_EQ(giver->given->others, std::vector<const Entity*>{range}) << "in the step it was added";
            log = giver->given;
            log->others.clear();
            break;
        }
    }
    Frames(1, kStep);
    EXPECT_EQ(log->others, std::vector<const Entity*>{range});
}

INSTANTIATE_TEST_SUITE_P(Arrivals, HandlerArrivalTest,
                         ::testing::Values(HandlerArrival::AddedBetweenSteps,
                                           HandlerArrival::AddedByTheOtherSidesHandler,
                                           HandlerArrival::EnabledLater),
                         [](const ::testing::TestParamInfo<HandlerArrival>& arrival) {
                             switch (arrival.param) {
                                 case HandlerArrival::AddedBetweenSteps:
                                     return "AddedBetweenSteps";
                                 case HandlerArrival::AddedByTheOtherSidesHandler:
                                     return "AddedByAHandler";
                                 case HandlerArrival::EnabledLater:
                                     return "EnabledLater";
                             }
                             return "Unknown";
                         });

}  // namespace
}  // namespace td::test
