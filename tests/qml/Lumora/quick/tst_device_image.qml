import QtQuick
import QtTest
import Lumora as Lumora

// The device-picture look-up: recorders and misses give the generic picture, misses of the type
// table with a warning.
TestCase {
    name: "DeviceImage"

    readonly property string generic: "qrc:/device_images/Camera-White.png"

    function warningFor(type, color) {
        return `Device image not found for type: ${type}, color: ${color}`
    }

    function test_lookup_data() {
        return [
            { tag: "recorder", type: "NVR_MODEL_7", color: "BLACK", expected: generic },
            { tag: "bare recorder", type: "NVR", color: "GREY", expected: generic },
            { tag: "recorder without colour", type: "NVR_MODEL_2", expected: generic },
            { tag: "recorder mid-name", type: "HYBRID_NVR", color: "WHITE", expected: generic },
            { tag: "lower-case recorder", type: "nvr_model_7", color: "BLACK", expected: generic,
              warning: warningFor("nvr_model_7", "BLACK") },
            { tag: "turret white", type: "TURRET_MODEL_17", color: "WHITE",
              expected: "qrc:/device_images/TurretModel17-White.png" },
            { tag: "turret grey", type: "TURRET_MODEL_17", color: "GREY", expected: generic },
            { tag: "dome 26 shares 24", type: "DOME_MODEL_26", color: "BLACK",
              expected: "qrc:/device_images/DomeModel24-Black.png" },
            { tag: "dome 27 shares 25", type: "DOME_MODEL_27", color: "WHITE",
              expected: "qrc:/device_images/DomeModel25-White.png" },
            { tag: "battery black", type: "BATTERY_MODEL_28", color: "BLACK", expected: generic },
            { tag: "doorbell graphite", type: "DOORBELL", color: "GRAPHITE",
              expected: "qrc:/device_images/Doorbell-Graphite.png" },
            { tag: "bullet", type: "BULLET", color: "BLACK",
              expected: "qrc:/device_images/BulletModel3-Black.png" },
            { tag: "camera", type: "CAMERA", color: "WHITE", expected: generic },
            { tag: "lower-case camera", type: "camera", color: "black", expected: generic,
              warning: warningFor("camera", "black") },
            { tag: "unknown type", type: "TYPE_UNKNOWN", color: "WHITE", expected: generic,
              warning: warningFor("TYPE_UNKNOWN", "WHITE") },
            { tag: "empty type", type: "", color: "WHITE", expected: generic,
              warning: warningFor("", "WHITE") },
            { tag: "number type", type: 5, color: "WHITE", expected: generic,
              warning: warningFor(5, "WHITE") },
            { tag: "null type", type: null, color: "WHITE", expected: generic,
              warning: warningFor(null, "WHITE") },
            { tag: "inherited member name", type: "toString", color: "WHITE", expected: generic,
              warning: warningFor("toString", "WHITE") },
            { tag: "inherited colour name", type: "DOORBELL", color: "constructor", expected: generic }
        ]
    }

    function test_lookup(data) {
        if (data.warning !== undefined)
            ignoreWarning(data.warning)
        else
            failOnWarning(/Device image not found/)
        compare(Lumora.Style.getDeviceImage(data.type, data.color), data.expected)
    }

    function test_call_without_arguments() {
        ignoreWarning(warningFor(undefined, undefined))
        compare(Lumora.Style.getDeviceImage(), generic)
    }

    function test_every_table_entry_answers_itself() {
        failOnWarning(/Device image not found/)
        const table = Lumora.Style.deviceImages
        for (const type of Object.keys(table))
            for (const color of Object.keys(table[type]))
                compare(Lumora.Style.getDeviceImage(type, color), table[type][color])
    }

    function test_file_exists_from_qml() {
        verify(Lumora.Utils.fileExists("qrc:/qt/qml/Lumora/Style.qml"))
        verify(Lumora.Utils.fileExists("qrc:/device_images/Camera-White.png"))
        verify(!Lumora.Utils.fileExists("qrc:/device_images/Camera-Black.png"))
        verify(!Lumora.Utils.fileExists(""))
    }
}
