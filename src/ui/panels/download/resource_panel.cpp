/*
 * Fills a list with button rows, using the children of the panel's transform as the rows. Label
 * lists reach `SetRows` from `SetCellNumber` or from `UpdateView`; it names each row by its index,
 * and a click reads that index back from the name. `SetCellNumber` then hands the clicked row's
 * button to `onClickCell`, while `UpdateView` queues an `AddActor` message for the file behind the
 * row.
 */
#include "ui/panels/download/resource_panel.h"

#include <filesystem>

#include "common/models/data_model.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "ui/panels/download/resource_names.h"

namespace KuvoLab {

namespace fs = std::filesystem;

void ResourcePanel::SetRows(const std::vector<std::string>& labels, const std::function<Ref<SceneObject>()>& make,
                            const std::function<void(int)>& onClick) {
    const Ref<Transform> panel = GetTransform();
    const int count = static_cast<int>(labels.size());
    for (int i = 0; i < count; ++i) {
        Ref<SceneObject> row;
        // Child i serves as row i, so `make` has to put its new row under this panel as the last
        // child; otherwise later passes and the hiding loop miss it.
        if (i < panel->ChildCount()) {
            row = Ref<SceneObject>(panel->Child(i).GetObject());
        } else {
            row = make();
            if (!row) throw Error("The resource list {} has no row to copy", GetObject().name);
        }
        row->SetActive(true);
        // The name carries the index that the click handler parses, so renaming a row elsewhere
        // changes what its button does.
        row->name = std::to_string(i);
        if (const Ref<Text> text = row->GetComponentInChildren<Text>(Inactive::Include)) {
            text->SetText(labels[static_cast<size_t>(i)]);
        }
        if (const Ref<Button> button = row->GetComponentInChildren<Button>(Inactive::Include)) {
            // A reused row still holds the action of the list it showed before; without the
            // clearing, one click would run both.
            button->clicked.Clear();
            button->clicked.Add([row = Ref<SceneObject>(row), onClick] {
                if (row && onClick) onClick(RowNumber(*row));
            });
        }
    }
    // With 3 labels and 5 children, rows 3 and 4 are hidden but kept, and a longer list later
    // activates them again.
    for (int i = count; i < panel->ChildCount(); ++i) panel->Child(i).GetObject().SetActive(false);
}

void ResourcePanel::SetCellNumber(int number, const std::string& prefix) {
    std::vector<std::string> labels;
    for (int i = 0; i < number; ++i) labels.push_back(fmt::format("{}_{}", prefix, i));
    SetCellNumber(labels);
}

void ResourcePanel::SetCellNumber(const std::vector<std::string>& labels) {
    const Ref<ResourcePanel> panel = this;
    const auto make = [panel] { return Resources::Instantiate(panel->childType, panel->GetTransform()); };
    SetRows(labels, make, [panel](int index) {
        if (!panel || !panel->onClickCell || index < 0 || index >= panel->GetTransform().ChildCount()) return;
        panel->onClickCell(
            panel->GetTransform().Child(index).GetObject().GetComponentInChildren<Button>(Inactive::Include));
    });
}

void ResourcePanel::UpdateView(const Ref<Toggle>& toggle) {
    if (!toggle || !toggle->IsOn()) return;
    const auto& folders = DataModel::Instance().localDict;
    const auto found = folders.find(CacheFolderName(res_type));
    if (found == folders.end()) return;
    // Copied because the click handler outlives this call: row i keeps meaning file i even if
    // `localDict` changes afterwards.
    const std::vector<fs::path> files = found->second;
    std::vector<std::string> labels;
    for (const fs::path& file : files) labels.push_back(file.stem().string());
    // Copies of the first row; a list without rows yet starts from its row template.
    const Ref<ResourcePanel> self = this;
    // A clone brings along the first row's name, label and active state, all of which `SetRows`
    // then overwrites.
    const auto copyFirst = [self]() -> Ref<SceneObject> {
        const Ref<Transform> panel = self->GetTransform();
        if (panel->ChildCount() > 0) return panel->Child(0).GetObject().Clone(panel);
        return Resources::Instantiate(self->childType, panel);
    };
    const RES_TYPE type = res_type;
    SetRows(labels, copyFirst, [files, type](int index) {
        // Rows of the other kinds are listed, but a click on them does nothing.
        if (type != RES_TYPE::actor || index < 0 || index >= static_cast<int>(files.size())) return;
        // A cached figure comes into the scene as a listed one does, read from its own file.
        const fs::path& file = files[static_cast<size_t>(index)];
        pb::AddActor request;
        request.set_id(file.stem().string());
        request.set_path(file.string());
        request.set_postype(pb::AddActor::Center);
        request.set_isautorank(PreferenceSettingCom::Values().isAutoRank);
        ProtocalTools::QueueProtocal(pb::Command::AddActor, request);
    });
}

}  // namespace KuvoLab
