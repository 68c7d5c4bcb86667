import QtQuick
import QtTest
import Lumora as Lumora
import "../support/helpers.js" as H

// The information popup: alignment by the sections' keys, the footer button, closing by the cross.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property real maxPopupHeight: 736

    width: 800
    height: 800

    TestCase {
        name: "ModalInfo"
        when: windowShown

        function make(properties) {
            const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/ModalInfo.qml")
            compare(component.status, Component.Ready, component.errorString())
            const modal = component.createObject(root, properties)
            verify(modal)
            modal.open()
            tryCompare(modal, "opened", true)
            return modal
        }

        function test_alignment_data() {
            return [
                { tag: "titled", sections: [{ title: "T", description: "a\nb" }], heading: true, centred: false },
                { tag: "descriptionOnly", sections: [{ description: "a" }], heading: false, centred: true },
                { tag: "emptyTitle", sections: [{ title: "", description: "a" }], heading: false, centred: false },
            ]
        }

        function test_alignment(data) {
            const modal = make({ sections: data.sections })
            compare(modal.hasCenterAlignment, data.centred)
            const heading = H.byName(modal.contentItem, "modal_info_0_section_title_area")
            compare(heading.visible, data.heading)
            let shown = null
            const texts = []
            function collect(item) {
                if (item.Accessible && item.Accessible.name === "modal_info_0_section_text_area")
                    texts.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(modal.contentItem)
            compare(texts.length, 2)
            for (const t of texts) {
                if (t.visible)
                    shown = t
            }
            verify(shown)
            if (data.tag === "titled")
                compare(shown.text, "a<br />b")
            verify(H.byName(modal.contentItem, "modal_info_plug_icon_large_area"))
            modal.close()
        }

        function test_footer_follows_button_text() {
            let called = 0
            const modal = make({ sections: [{ description: "a" }], buttonAction: () => ++called })
            compare(modal.footerItem, null)
            const before = modal.height
            modal.buttonText = "OK"
            tryVerify(() => modal.footerItem !== null)
            tryCompare(modal, "height", before + modal.footerItem.height)
            let button = H.byName(modal.contentItem, "modal_info_button_button_contained_area")
            verify(button)
            waitForRendering(button)
            while (button && button.clicked === undefined)
                button = button.parent
            mouseClick(button)
            compare(called, 1)
            modal.close()
        }

        function test_cross_closes() {
            const modal = make({ sections: [{ description: "a" }] })
            let closed = false
            modal.closed.connect(() => closed = true)
            mouseClick(H.byName(modal.contentItem, "modal_info_header_navbar_right_area"))
            tryVerify(() => closed)
        }
    }
}
