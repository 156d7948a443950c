/*
 * Checks notes in the two places where they live: the records kept in each camera's node, and the
 * ArchiveNote3D objects that show the notes of the camera in use. Commands go in as OperNote3D
 * messages through Do, and the results are read back by RecordsOf and Shown. Use makes a camera
 * current and brings the shown objects in line with its records. The tests cover undo and redo,
 * reuse of objects, camera numbers against entity indexes, reloads and the label's pose.
 */
#include "scene/notes/note3d_com.h"

#include "messages/ordered_map.h"
#include "platform/canvas/text.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "support/scene_objects_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using Oper = pb::OperNote3D;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class Notes : public SceneObjectsTest {
protected:
    // Both cameras exist by now, because the member initializers at the end of the class run
    // before this body.
    Notes() { Use(camera); }

    // Makes a camera current without a glide or a message. The flag is set before SetNote3DVisable
    // is called, since that call is given the node and shows or hides notes by it.
    static void Use(int index) {
        ArchiveCamera& used = Existing<ArchiveCamera>(index);
        World::Com<CameraCom>()->curArchive = used;
        used.cameraNode().set_isshow3dtext(true);
        World::Com<Note3DCom>()->SetNote3DVisable(used.cameraNode());
    }

    /// For the camera with that number; none means the current one.
    void Do(Oper::OperType operation, const std::string& title, const std::string& text = "", int number = -1) {
        Oper request;
        request.set_opertype(operation);
        request.set_title(title);
        request.set_des(text);
        // Number 0 names a real camera, so "none" has to be sent as -1 and the field cannot simply
        // be left at zero.
        request.set_cameraindex(number);
        Send(request);
    }

    static std::vector<std::string> RecordsOf(int index) {
        std::vector<std::string> notes;
        for (const auto& entry : Existing<ArchiveCamera>(index).cameraNode().notes()) {
            notes.push_back(entry.key() + ":" + entry.value().text());
        }
        return notes;
    }

    // Inactive note objects are skipped, so what comes back is what a user would see. The order is
    // that of the ring, which is why most checks ignore order.
    static std::vector<std::string> Shown() {
        std::vector<std::string> notes;
        Ring::Get().Execute<ArchiveNote3D>([&notes](ArchiveNote3D& note) {
            if (note.GetObject().IsActive()) notes.push_back(note.title + ":" + note.text);
        });
        return notes;
    }

    void ExpectNotes(const std::vector<std::string>& notes) {
        EXPECT_THAT(RecordsOf(camera), testing::UnorderedElementsAreArray(notes));
        EXPECT_THAT(Shown(), testing::UnorderedElementsAreArray(notes));
    }

    // Entity indexes; the cameras' numbers are 0 and 1.
    const int camera = Assets().AddCamera(0)->id;
    // Members are initialized in the order they are declared, so this camera is added second. The
    // test on camera numbers relies on that: it needs the first camera to have entity index 1,
    // which is also this camera's number.
    const int otherCamera = Assets().AddCamera(1)->id;
};

TEST_F(Notes, EveryChangeIsOneStepOfTheHistory) {
    // The entries are the notes after 0 to 4 recorded steps. Creating title 1 again replaces its
    // text, which makes states[2] hold one note and not two.
    const std::vector<std::string> states[] = {{}, {"1:first"}, {"1:second"}, {"1:third"}, {}};
    Do(Oper::Create, "1", "first");
    Do(Oper::Create, "1", "second");
    ExpectNotes(states[2]);
    Do(Oper::Edit, "1", "third");
    Do(Oper::Select, "1");
    Do(Oper::BindObject, "1");
    Do(Oper::Del, "1");
    // Select and BindObject must leave no step behind. The first Undo then takes back Del and
    // gives states[3], and the fourth reaches the empty start.
    for (int state = 3; state >= 0; --state) {
        Undo();
        ExpectNotes(states[state]);
    }
    for (int state = 1; state <= 4; ++state) {
        Redo();
        ExpectNotes(states[state]);
    }
}

TEST_F(Notes, ANewNoteTakesASpareObjectAndNeverAShownOne) {
    for (const char* title : {"1", "2", "3"}) Do(Oper::Create, title);
    Use(otherCamera);
    EXPECT_THAT(Shown(), IsEmpty());
    for (const char* title : {"a", "b"}) Do(Oper::Create, title);
    Do(Oper::Del, "a");
    Do(Oper::Create, "c");

    EXPECT_THAT(Shown(), UnorderedElementsAre("b:", "c:"));
    // One object for each shown note: the three notes of the first camera, now out of view, must
    // add nothing to the count.
    EXPECT_EQ(Ring::Get().Collect<ArchiveNote3D>().size(), 2u);
    Use(camera);
    // Nothing is created again here, so the three notes have to come back from the first camera's
    // records.
    ExpectNotes({"1:", "2:", "3:"});
}

TEST_F(Notes, UndoLeavesADraggedNoteWhereItWasPut) {
    Do(Oper::Create, "1");
    // Looked up on each call, so the check does not depend on the note keeping the same object
    // across Del and Undo.
    const auto note = [] { return Ref(Ring::Get().GetGoEntityCom<ArchiveNote3D>()->GetTransform()); };
    note()->SetPosition({1, 2, 3});
    Do(Oper::Del, "1");
    Undo();
    EXPECT_THAT(note()->Position(), IsNear(Vec3{1, 2, 3}));
}

TEST_F(Notes, ANoteBelongsToItsCameraWhicheverIsCurrent) {
    // Camera number 1 is not current, so the note goes into its records and nothing appears.
    Do(Oper::Create, "there", "", 1);
    EXPECT_THAT(Shown(), IsEmpty());
    Do(Oper::Create, "here");

    Use(otherCamera);
    // The last step is "here", made for the first camera. Undo must take it from that camera's
    // records although the other one is now current, and "there" must stay shown.
    Undo();
    EXPECT_THAT(RecordsOf(camera), IsEmpty());
    EXPECT_THAT(Shown(), ElementsAre("there:"));

    Existing<ArchiveCamera>(otherCamera).cameraNode().set_isshow3dtext(false);
    World::Com<Note3DCom>()->SetNote3DVisable(Existing<ArchiveCamera>(otherCamera).cameraNode());
    EXPECT_THAT(Shown(), IsEmpty());
}

// A command names the camera by its number, whatever entity indexes the cameras have; the record keeps the entity index
// of the camera that holds it, as the camera writes there whenever it takes the view.
TEST_F(Notes, ACommandNamesItsCameraByNumberBeforeAndAfterALoad) {
    ASSERT_EQ(camera, 1) << "c_0 holds the entity index that is c_1's number";
    Do(Oper::Create, "1", "first", 1);
    EXPECT_THAT(RecordsOf(camera), IsEmpty());
    EXPECT_THAT(RecordsOf(otherCamera), ElementsAre("1:first"));
    EXPECT_EQ(MapAt(Existing<ArchiveCamera>(otherCamera).cameraNode().notes(), "1").cameraindex(), otherCamera);

    SaveAndReload();
    Do(Oper::Edit, "1", "second", 1);
    Do(Oper::Create, "2", "free view", 0);
    EXPECT_THAT(RecordsOf(otherCamera), ElementsAre("1:second"));
    EXPECT_THAT(RecordsOf(camera), ElementsAre("2:free view"));
    // After the load the steps are Edit on one camera and Create on the other. The first Undo
    // removes "2" and the second turns "second" back into "first".
    Undo();
    Undo();
    EXPECT_THAT(RecordsOf(otherCamera), ElementsAre("1:first"));
    EXPECT_THAT(RecordsOf(camera), IsEmpty());
}

TEST_F(Notes, ARefreshedViewSurvivesALoad) {
    Do(Oper::Create, "1", "text");
    TransformOf(camera).SetLocal({{1, 2, 3}, Quat::Euler(-10, 20, 0)});
    // The view's place, angles and target get different values, so a refresh that mixed them up
    // would be noticed below.
    Existing<ArchiveCamera>(camera).tPos = {4, 5, 6};
    Do(Oper::Refresh, "1");
    SaveAndReload();
    Use(camera);

    ExpectNotes({"1:text"});
    const pb::Note3DExt note = Ring::Get().GetGoEntityCom<ArchiveNote3D>()->ArchiveNoteExt(camera);
    EXPECT_THAT(ProtocalTools::StructToVector3(note.camerapos()), IsNear(Vec3{1, 2, 3}));
    // Angles are read back between 0 and 360 degrees, so the pitch of -10 is expected as 350.
    EXPECT_THAT(ProtocalTools::StructToVector3(note.cameradir()), IsNear(Vec3{350, 20, 0}, 1e-2f));
    EXPECT_THAT(ProtocalTools::StructToVector3(note.targetpos()), IsNear(Vec3{4, 5, 6}));
}

TEST_F(Notes, TheLabelStandsUprightAtOneSizeOnTheScreen) {
    Do(Oper::Create, "12");
    RunSeconds(1);  // The view's glide to the new note is over.
    Transform& note = Ring::Get().GetGoEntityCom<ArchiveNote3D>()->GetTransform();
    note.SetPosition(kZero);
    // The view stands 10 metres from the note, at {6, 0, 8}. The direction from note to view is
    // therefore {0.6, 0, 0.8}, which the note's up axis must match, while the text inside keeps
    // the world's up.
    View().GetTransform().SetWorldPose({{6, 0, 8}, Quat::Look({-6, 0, -8})});
    RunFrames();

    EXPECT_THAT(note.Up(), IsNear(Vec3{0.6f, 0, 0.8f}));
    EXPECT_THAT(note.LocalScale(), IsNear(kOne * 0.5f));
    const Ref<Text> text = note.GetComponentInChildren<Text>();
    EXPECT_EQ(text->GetText(), "12");
    EXPECT_THAT(text->GetTransform().Up(), IsNear(kUp));
}

TEST_F(Notes, ADraggedNoteStaysWhereItIsWhenNotesAreSwitchedOffAndOn) {
    World::Com<CameraCom>()->curVCameraId = "c_0";
    Do(Oper::Create, "eye");
    // The reference is held through both switches, so this same object must be hidden and shown
    // again. Its place was set on the transform alone, and switching notes back on must not reset
    // it.
    Transform& note = Ring::Get().Collect<ArchiveNote3D>().front()->GetTransform();
    note.SetPosition({3, 2, 1});
    auto edit = Msg<pb::EditCameraNode>(R"({"operType": "SetIsShowNote3D"})");
    for (const bool isShown : {false, true}) {
        edit.set_optbool(isShown);
        Existing<ArchiveCamera>(camera).OnEditCameraNode(edit);
        EXPECT_EQ(note.GetObject().IsActive(), isShown);
    }
    EXPECT_THAT(note.Position(), IsNear(Vec3{3, 2, 1}));
}

}  // namespace
}  // namespace Kuvo3
