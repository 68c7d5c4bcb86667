import QtQuick
import QtTest
import LumoraModule

// The plug-in's modules as the host's engine sees them: what each URI offers, the window's body
// column and the clickable text.
Item {
    id: root

    width: 400
    height: 300

    TestCase {
        name: "LumoraPlugin"
        when: windowShown

        // Whether a document with the given imports and root type can be made.
        function resolves(imports, body) {
            try {
                const object = Qt.createQmlObject(imports + "\n" + body, root, "probe")
                object.destroy()
                return true
            } catch (error) {
                console.log(error.qmlErrors.map(e => e.message).join("; "))
                return false
            }
        }

        function test_types_data() {
            return [
                { tag: "LumoraModule has no Text", imports: "import LumoraModule as M", body: "M.Text {}", resolves: false },
                { tag: "LumoraModule has no Window", imports: "import LumoraModule as M", body: "M.Window {}", resolves: false },
                { tag: "Text", imports: "import Lumora as L", body: "L.Text {}", resolves: true },
                { tag: "TitleBarButton", imports: "import Lumora as L", body: "L.TitleBarButton {}", resolves: true },
                { tag: "MouseArea", imports: "import Lumora as L", body: "L.MouseArea {}", resolves: true },
                { tag: "Lumora at 254.254", imports: "import Lumora 254.254 as L", body: "L.Text {}", resolves: true },
                { tag: "Lumora.Windows at 254.254", imports: "import Lumora.Windows 254.254 as W", body: "W.Window {}", resolves: true },
                { tag: "LumoraModule at 254.254", imports: "import QtQml\nimport LumoraModule 254.254", body: "QtObject {}", resolves: true },
                { tag: "no Lumora 255", imports: "import Lumora 255.0 as L", body: "L.Text {}", resolves: false },
                { tag: "no Icon", imports: "import Lumora as L", body: "L.Icon {}", resolves: false },
                { tag: "no core title-bar button", imports: "import Lumora as L", body: "L.Core.TitleBarButton {}", resolves: false },
                { tag: "no WindowLarge", imports: "import Lumora.Windows as W", body: "W.WindowLarge {}", resolves: false },
            ]
        }

        function test_types(data) {
            compare(resolves(data.imports, data.body), data.resolves)
        }

        // The singletons of the program's base module are not part of the plug-in.
        function test_no_singletons_data() {
            return [{ tag: "Style", name: "Style" }, { tag: "Utils", name: "Utils" }]
        }

        function test_no_singletons(data) {
            const probe = Qt.createQmlObject("import QtQml\nimport Lumora as L\n"
                                             + "QtObject { property string value: typeof L." + data.name + " }", root, "probe")
            compare(probe.value, "undefined")
            probe.destroy()
        }

        function test_window_body_stacks_under_the_status_bar() {
            const window = Qt.createQmlObject(`
                import QtQuick
                import Lumora.Windows as W
                W.LumoraWindow {
                    property alias first: first
                    property alias second: second
                    width: 300
                    height: 200
                    Rectangle { id: first; width: 50; height: 30 }
                    Rectangle { id: second; width: 50; height: 40 }
                }`, root, "window")
            verify(window !== null)
            const body = window.first.parent
            verify(body === window.second.parent)
            compare(body.parent, window.contentItem)
            const bar = window.statusBarComponent
            compare(body.y, bar.visible ? bar.height : 0)
            compare(window.first.y, 0)
            compare(window.second.y, 30)
            compare(window.color, Qt.color("#101010"))
            compare(window.accessiblePrefix, "lumora_window")
            window.destroy()
        }

        // Only web and mail addresses go to the desktop; "#" links are the host's own.
        function test_links_open_only_web_and_mail_addresses() {
            const text = Qt.createQmlObject(`
                import QtQuick
                import Lumora as L
                L.Text { textFormat: Text.RichText }`, root, "links")
            openedLinks.clear()
            for (const link of ["https://127.0.0.1/page", "http://127.0.0.1/", "mailto:support",
                                "ftp://127.0.0.1/file", "smb://127.0.0.1/share", "javascript:run()", "#own"])
                text.linkActivated(link)
            compare(openedLinks.links, ["https://127.0.0.1/page", "http://127.0.0.1/", "mailto:support"])
            text.destroy()
        }

        function test_text_action_data() {
            return [
                { tag: "clickable", clickable: true, runs: 2 },
                { tag: "not clickable", clickable: false, runs: 0 },
            ]
        }

        function test_text_action(data) {
            const text = Qt.createQmlObject(`
                import QtQuick
                import Lumora as L
                L.Text { property int runs: 0; width: 200; text: "Open"; action: () => ++runs }`, root, "text")
            text.isClickable = data.clickable
            mouseClick(text)
            mouseClick(text)
            compare(text.runs, data.runs)
            text.Accessible.pressAction()
            compare(text.runs, data.clickable ? data.runs + 1 : 0)
            compare(text.font.family, "DejaVu Sans")
            compare(text.font.pixelSize, 14)
            text.destroy()
        }
    }
}
