/*
 * Checks the undo history through the host's commands and, where a test needs a special step,
 * through commits added directly. A commit is either recorded at once or waits for the finger to
 * lift, and waiting edits of the same target join into one step. Camera steps are kept apart and
 * undone by camera name. A scene load empties all of these.
 */
#include "core/undo/oper_stack_com.h"

#include "core/boot/boot.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/scenes/scene_com.h"
#include "core/undo/commits.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::Pack;
using testing::ElementsAre;
using testing::IsEmpty;

// A reply lists kLast while a step can be undone and kNext while one can be redone. So kNext alone
// means that everything was undone, and an empty list that there is no history.
constexpr auto kLast = pb::GetOperHistory::Last;
constexpr auto kNext = pb::GetOperHistory::Next;

// Commits carry their data as Any, so a plain number needs some message around it. SetQuality
// serves only as that wrapper, and Dial unpacks the same type.
Any Number(int value) {
    pb::SetQuality carrier;
    carrier.set_level(value);
    return Pack(carrier);
}

struct Dial final : ArchiveBase {
    int value = 0;
    // Called for undo and redo alike; the data is the old number in one case and the new one in
    // the other.
    void OnUndo(pb::Command::Method, const pb::ArchiveNode&, const Any& data) override {
        value = Kuvo3::Unpack<pb::SetQuality>(data).level();
    }
};

class Undo : public EngineTest {
protected:
    std::vector<int> Steps() {
        const auto reply = Ask<pb::GetOperHistory>();
        return {reply.operlist().begin(), reply.operlist().end()};
    }
    std::vector<int> Step(const char* json) {
        // The request is an OperHistory, but the answer comes as a GetOperHistory with the state
        // after the step.
        const auto reply = Ask<pb::GetOperHistory>(Msg<pb::OperHistory>(json));
        return {reply.operlist().begin(), reply.operlist().end()};
    }
    std::vector<int> Back() { return Step(R"({"operType": "Last"})"); }
    std::vector<int> Forward() { return Step(R"({"operType": "Next"})"); }

    void SetMask(int mask) {
        pb::EditCreateSettings request;
        request.set_opertype(pb::EditCreateSettings::SetData);
        request.set_optvalue(mask);
        Send(request);
    }
    int Mask() { return Ask<pb::EditCreateSettings>().optvalue(); }

    void Finger(TouchPhase phase) {
        Input::FeedTouch(0, phase, {10, 10});
        // The frame lets the engine take in the touch before the test goes on.
        RunFrames();
    }
    Ref<Dial> AddDial(int id) {
        const Ref<Dial> dial = SceneObject::Create("Dial")->AddComponent<Dial>();
        // Commits name their object by id, so the dial must be registered under the id that they
        // use.
        Ring::Get().AddGoEntity(dial->GetObject(), id);
        return dial;
    }
    void Drag(int id, int from, int to) {
        // This records an edit without making it; the dial changes only when a step is undone or
        // redone, or when a test sets it.
        history->AddWaitCommit(MakeShared<OperArchiveCommit>(id, pb::Command::EditLightNode, Number(from), Number(to)));
    }

    Ref<OperStackCom> history = World::Com<OperStackCom>();
};

TEST_F(Undo, KeepsTheNewestFiftyStepsAndDiscardsWhatWasUndone) {
    EXPECT_THAT(Steps(), IsEmpty());
    for (int mask = 1; mask <= 55; ++mask) SetMask(mask);
    // Of 55 steps, those to masks 6 to 55 remain. Undoing all 50 ends at 5, the mask before the
    // oldest one kept, and one more Back changes nothing.
    for (int i = 0; i < 50; ++i) Back();
    EXPECT_THAT(Back(), ElementsAre(kNext));
    EXPECT_EQ(Mask(), 5);

    EXPECT_THAT(Forward(), ElementsAre(kNext, kLast));
    // One step is redone at this point, and 49 could follow. The new mask discards those, so the
    // history is now 5 to 6 and 6 to 100.
    SetMask(100);
    EXPECT_THAT(Steps(), ElementsAre(kLast));
    Back();
    EXPECT_EQ(Mask(), 6);
    EXPECT_THAT(Back(), ElementsAre(kNext));
    EXPECT_EQ(Mask(), 5);
}

// A host sends the mask it already has after each load: that is no step to undo.
TEST_F(Undo, TheSameMaskAgainIsNoStep) {
    SetMask(Mask());
    EXPECT_THAT(Steps(), IsEmpty());
    SetMask(1);
    SetMask(1);
    // A single Back uses up the history, so the second, equal mask was not recorded.
    EXPECT_THAT(Back(), ElementsAre(kNext));
    EXPECT_EQ(Mask(), 45216);
}

TEST_F(Undo, BlockingStopsRecordingButNotUndoing) {
    SetMask(1);
    Send<pb::BlockOperStack>(R"({"on": true})");
    // The mask changes to 2 without a step. Undo then restores what the first step had stored,
    // 45216, and not the 1 that came before this edit.
    SetMask(2);
    EXPECT_THAT(Back(), ElementsAre(kNext));
    EXPECT_EQ(Mask(), 45216);
}

TEST_F(Undo, ADragBecomesOneStepWhenTheFingerLifts) {
    const Ref<Dial> dial = AddDial(7);
    Finger(TouchPhase::Began);
    // The edits 1 to 2, 2 to 3 and 3 to 4 join into one step from 1 to 4: undo gives 1 and redo
    // gives 4.
    for (int value = 1; value <= 3; ++value) Drag(7, value, value + 1);
    // An edit of another id must not join the drag: if it did, redo would set the dial to 30. It
    // adds no step of its own either, as one Back empties the history.
    Drag(8, 20, 30);
    EXPECT_THAT(Steps(), IsEmpty());
    Finger(TouchPhase::Ended);

    EXPECT_THAT(Back(), ElementsAre(kNext));
    EXPECT_EQ(dial->value, 1);
    Forward();
    EXPECT_EQ(dial->value, 4);

    Ring::Get().RemoveGoEntity(7, true);
    // The object of this step is gone, yet the undo has to pass over it without failing.
    EXPECT_THAT(Back(), ElementsAre(kNext));
}

TEST_F(Undo, EachStepTellsTheEditorWhichCommandItTookBackOrMadeAgain) {
    std::vector<pb::Command::Method> told;
    EventManager::AddEventListener(KuvoLab::MODEL_EVENT::OnUndoFinish,
                                   [&told](const pb::Command::Method& method) { told.push_back(method); });
    AddDial(7);
    history->AddCommit(MakeShared<OperArchiveCommit>(7, pb::Command::EditLightNode, Number(1), Number(2)));
    history->AddCommit(MakeShared<OptAnim>([] {}, [] {}));
    SetMask(3);

    Back();
    Back();  // A key operation knows no command, and says nothing.
    Back();
    Forward();
    Back();  // Nothing is left to take back.
    Back();
    // The light command appears three times because its step is undone, redone and undone again;
    // the last Back finds no step and reports nothing.
    EXPECT_THAT(told, ElementsAre(pb::Command::EditCreateSettings, pb::Command::EditLightNode,
                                  pb::Command::EditLightNode, pb::Command::EditLightNode));
}

// A typed value waits for a release that never comes: the undo asked for next takes it back, not the step before.
TEST_F(Undo, AnUndoTakesBackTheStepStillWaitingForARelease) {
    const Ref<Dial> dial = AddDial(7);
    SetMask(1);
    Drag(7, 0, 5);
    dial->value = 5;
    // The undo first turns the waiting edit into a step and then takes it back, so the mask step
    // remains and kLast is still listed.
    EXPECT_THAT(Back(), ElementsAre(kNext, kLast));
    EXPECT_EQ(dial->value, 0);
    EXPECT_EQ(Mask(), 1);
}

TEST_F(Undo, NothingCrossesASceneLoad) {
    bool isCameraUndone = false;
    SetMask(1);
    history->AddCameraCommit(MakeShared<OptAnim>([&] { isCameraUndone = true; }, nullptr), "c_1");
    Finger(TouchPhase::Began);
    // This edit is still waiting when the load starts, so the release after the load must not
    // record it.
    Drag(7, 1, 2);
    World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene));
    RunFrames(2);
    Finger(TouchPhase::Ended);

    EXPECT_THAT(Steps(), IsEmpty());
    history->UndoCamera("c_1");
    // The callback would set the flag if the camera's step had outlived the load.
    EXPECT_FALSE(isCameraUndone);
}

TEST_F(Undo, AConstraintDragJoinsOnlyEditsOfThatConstraint) {
    const auto weight = [](int target, int value) {
        pb::EditConstraintNode edit;
        edit.set_targetindex(target);
        edit.set_optvalue(value);
        return Pack(edit);
    };
    std::vector<float> applied;
    const auto apply = [&](const Any& data, const OptionalNode&) {
        applied.push_back(Unpack<pb::EditConstraintNode>(data).optvalue());
    };
    Finger(TouchPhase::Began);
    // The first two edits take target 1 from 10 to 11 and from 11 to 12; the third takes target 2
    // from 50 to 51. Undo applies 10 and redo 12, so target 2 did not get into the step.
    for (const auto& [target, from] : {std::pair(1, 10), {1, 11}, {2, 50}}) {
        history->AddWaitCommit(MakeShared<OpCommit>(pb::Command::EditConstraintNode, apply, weight(target, from),
                                                    std::nullopt, weight(target, from + 1), std::nullopt));
    }
    Finger(TouchPhase::Ended);
    Back();
    Forward();
    EXPECT_THAT(applied, ElementsAre(10, 12));
}

TEST_F(Undo, AnEditOfSeveralObjectsSkipsTheDeletedOnes) {
    using Commit = ObjTranInfoOpCommit2;
    Commit::Targets targets;
    Commit::Nodes before;
    for (const float x : {1.0f, 2.0f}) {
        Transform& transform = SceneObject::Create()->GetTransform();
        transform.SetPosition({x, 0, 0});
        // The position is stored before the move to 9, so that undo has 1 and 2 to return to.
        before.push_back(ProtocalTools::ArchiveLocalTransform(transform));
        transform.SetPosition({9, 0, 0});
        targets.emplace_back(transform);
    }
    const auto apply = [](const Any&, const Commit::Targets& list, const Commit::Nodes& nodes) {
        for (size_t i = 0; i < list.size(); ++i) ProtocalTools::SetLocalTransform(nodes.at(i), *list[i]);
    };
    // The old nodes stand in for the new ones too, since only undo is tested here.
    history->AddCommit(MakeShared<Commit>(pb::Command::UpdateTran, targets, apply, Any(), before, Any(), before));
    targets[0]->GetObject().DestroyNow();

    EXPECT_THAT(Back(), ElementsAre(kNext));
    // With the first object gone, the lists have to stay in step: the second must get its own 2
    // and not the 1 of the deleted one.
    EXPECT_EQ(targets[1]->Position().x, 2);
}

TEST_F(Undo, AFailingCommitStaysTheNextToUndo) {
    history->AddCommit(MakeShared<OptAnim>([] { throw Error("stuck"); }, nullptr));
    // Undo is called directly, so that the exception reaches the test.
    EXPECT_THROW(history->Undo(), Error);
    // kLast without kNext means that the failed step was not moved to the undone ones.
    EXPECT_THAT(Steps(), ElementsAre(kLast));
}

}  // namespace
}  // namespace Kuvo3
