"""Runs scripts/check-layers on small source trees."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts/check-layers"

SOUND_TREE = {
    "apps/kuvo3/main.cpp": "#include <kuvo3/kuvo3.h>",
    "include/kuvo3/kuvo3.h": "",
    "content/figure.cpp": '#include "actor/rig.h"',
    "src/ui/panel.h": '#include "scene/light.h"\nnamespace Lab {\nclass Panel final : public Base {};\nclass Light;\n'
    "struct alignas(alignof(int)) Sheet : Base<sizeof(int)> {};\n}",
    "src/scene/light.h": '#include "core/world.h"\n#include "messages/Common.pb.h"\nnamespace Lab {\nclass Rig;\n'
    "class Light {\n  struct Panel;\n  friend class Panel;\n};\n}\n// class Panel;\nconst char* text = \"class Panel;\";",
    "src/scene/light.cpp": '#include "actor/rig.h"',
    "src/actor/rig.h": '#include "platform/net/client.h"\nnamespace Lab {\nstruct Rig {};\n}',
    "src/core/world.h": "",
    "src/core/world.cpp": '#include "scene/light.h"',
    "src/platform/net/client.h": "",
    "src/platform/net/handle.h": "#include <curl/curl.h>",
    "src/platform/net/transfer.h": '#include "platform/net/handle.h"',
    "tests/platform/net/transfer_test.cpp": '#include "platform/net/transfer.h"\n#include "support/server.h"',
    "tests/support/server.h": "",
}

# A file to add or replace, its text, and what the complaint says.
BREACHES = [
    ("src/scene/a.cpp", '\n#include "ui/panel.h"', "src/scene/a.cpp:2: src/scene may not include ui/panel.h"),
    ("src/scene/a.cpp", '#include "../ui/panel.h"', "higher layer"),
    ("src/platform/a.cpp", '#include "messages/Common.pb.h"', "higher layer"),
    ("content/a.cpp", '#include "ui/panel.h"', "higher layer"),
    ("src/ui/a.cpp", '#include "support/server.h"', "no layer depends on tests"),
    ("src/extras/a.cpp", "", "in no layer"),
    ("src/scene/a.h", '#include "actor/rig.h"', "forward-declare"),
    ("src/common/a.h", '#include "actor/rig.h"', "forward-declare"),
    ("src/platform/net/handle.h", '#include "platform/net/transfer.h"', "include each other"),
    ("src/platform/graphics/a.cpp", "#include <epoxy/gl.h>", "belongs to GL"),
    ("src/ui/a.cpp", "#include FT_GLYPH_H", "belongs to FreeType"),
    ("src/platform/net/client.h", '#include "platform/net/transfer.h"', "client.h leaks the headers of curl"),
    ("src/ui/a.cpp", "using namespace kuvo3;", "write pb::Name"),
    ("src/core/a.h", "namespace Lab {\nclass Panel;\n}", "src/core/a.h:2: src/core may not declare Lab::Panel"),
    ("src/scene/a.cpp", "namespace Lab {\nnamespace {}\nenum class Panel : int;\n}", "may not declare Lab::Panel"),
    ("src/core/a.h", "namespace Lab {\nnamespace{\nclass Panel;\n}\n}", "src/core/a.h:3: src/core may not declare Lab::Panel"),
    ("src/scene/a.cpp", "namespace Lab {\ninline namespace v2 {\nclass Panel;\n}\n}", "may not declare Lab::Panel"),
    ("src/core/a.h", "namespace Outer {}\nnamespace Lab::Inner {}\nnamespace Lab {\nclass Panel;\n}", "a.h:4"),
    ("src/core/a.h", "namespace Lab {\ntemplate <class T>\nclass [[nodiscard]] Panel;\n}", "a.h:3: src/core may not"),
    ("src/scene/a.cpp", "namespace Lab {\nstruct Sheet;\n}", "src/scene may not declare Lab::Sheet"),
]


def check(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            Path(root, path).parent.mkdir(parents=True, exist_ok=True)
            Path(root, path).write_text(text)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_accepts_a_sound_tree(self):
        result = check(SOUND_TREE)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_names_each_breach(self):
        for path, text, complaint in BREACHES:
            with self.subTest(path=path, text=text):
                result = check({**SOUND_TREE, path: text})
                self.assertEqual(result.returncode, 1)
                self.assertIn(complaint, result.stderr)


if __name__ == "__main__":
    unittest.main()
