pragma Singleton

import QtQuick
import Lumora as Lumora

// The design tokens of every item and view. Built once when the engine first needs the singleton;
// no token changes afterwards, so readers may bind to them freely.
QtObject {
    id: root

    readonly property var animationDurations: ({
        "sheetAction": 200
    })

    readonly property var backgrounds: ({
        "accent": "#F7F7F7",
        "highest": "#3B3B3B",
        "high": "#303030",
        "base": "#242424",
        "low": "#181818",
        "lowest": "#000000",
        "overlay": "#B3000000"
    })

    readonly property string checkbox_false: "<font color='#ff0000'>\u2716</font>  "
    readonly property string checkbox_true: "<font color='#60e3ab'>\u2714</font>  "

    readonly property var colors: ({
        "white": "#ffffff",
        "light1": "#f7f7f7",
        "light2": "#ededed",
        "light3": "#dbdbdb",
        "light4": "#c7c7c7",
        "middle1": "#adadad",
        "middle2": "#919191",
        "middle3": "#787878",
        "middle4": "#5e5e5e",
        "dark1": "#3b3b3b",
        "dark2": "#303030",
        "dark3": "#242424",
        "dark4": "#181818",
        "black": "#000000",
        "green1": "#5ae4aa",
        "green2": "#1dcf8e",
        "green3": "#00ad74",
        "lime1": "#adf75e",
        "lime2": "#97de4b",
        "lime3": "#80c23a",
        "yellow1": "#f8df52",
        "yellow2": "#f5ca1b",
        "yellow3": "#dab00a",
        "red1": "#ff725c",
        "red2": "#ea5949",
        "red3": "#c9423b",
        "blue1": "#3ad4f2",
        "blue2": "#11b2df",
        "blue3": "#1083ad",
        "contrast": "#ffffff",
        "base": "#dbdbdb",
        "secondary": "#adadad",
        "nonessential": "#787878",
        "disabled": "#5e5e5e",
        "inverted": "#000000",
        "interactive": "#5ae4aa",
        "attention": "#ff725c",
        "warning": "#ebab0a",
        "warningContrast": "#f8df52",
        "info": "#80c23a",
        "transparent": "#00000000"
    })

    // The settings entry takes the neutral colour of its siblings: the palette has no "high" key.
    readonly property var controls: ({
        "plus": { "color": colors["interactive"], "imageSource": "qrc:/resources/images/Lumora/common_icons/plus.svg" },
        "minus": { "color": colors["attention"], "imageSource": "qrc:/resources/images/Lumora/common_icons/minus.svg" },
        "alarm": { "color": colors["warning"], "imageSource": "qrc:/resources/images/Lumora/common_icons/alarm.svg" },
        "cross": { "color": colors["base"], "imageSource": "qrc:/resources/images/Lumora/common_icons/cross.svg" },
        "back": { "color": colors["base"], "imageSource": "qrc:/resources/images/Lumora/common_icons/Back-M.svg" },
        "settings": { "color": colors["base"], "imageSource": "qrc:/resources/images/Lumora/common_icons/Settings-M.svg" }
    })

    readonly property string applicationIcon: "qrc:/desktop.ico"

    // The picture of a camera of the given model type and colour names; the generic camera picture
    // for recorders and for everything the table does not cover.
    function getDeviceImage(type, color) {
        const generic = "qrc:/device_images/Camera-White.png"
        try {
            if (type.includes("NVR"))
                return generic
            if (!Object.prototype.hasOwnProperty.call(root.deviceImages, type))
                throw new Error("no device row")
            const row = root.deviceImages[type]
            if (Object.prototype.hasOwnProperty.call(row, color) && Lumora.Utils.fileExists(row[color]))
                return row[color]
        } catch (error) {
            console.warn(`Device image not found for type: ${type}, color: ${color}`)
        }
        return generic
    }

    readonly property var deviceImages: ({
        "DOORBELL": {
            "WHITE": "qrc:/device_images/Doorbell-White.png",
            "GREY": "qrc:/device_images/Doorbell-Grey.png",
            "BLACK": "qrc:/device_images/Doorbell-Black.png",
            "GRAPHITE": "qrc:/device_images/Doorbell-Graphite.png"
        },
        "BATTERY_MODEL_28": { "WHITE": "qrc:/device_images/BatteryModel28-White.png" },
        "BULLET_MODEL_20": { "BLACK": "qrc:/device_images/BulletModel20-Black.png", "WHITE": "qrc:/device_images/BulletModel20-White.png" },
        "BULLET_MODEL_21": { "BLACK": "qrc:/device_images/BulletModel21-Black.png", "WHITE": "qrc:/device_images/BulletModel21-White.png" },
        "TURRET": { "BLACK": "qrc:/device_images/TurretModel2-Black.png", "WHITE": "qrc:/device_images/TurretModel2-White.png" },
        "TURRET_MODEL_17": { "BLACK": "qrc:/device_images/TurretModel17-Black.png", "WHITE": "qrc:/device_images/TurretModel17-White.png" },
        "TURRET_MODEL_18": { "BLACK": "qrc:/device_images/TurretModel18-Black.png", "WHITE": "qrc:/device_images/TurretModel18-White.png" },
        "BULLET_MODEL_22": { "BLACK": "qrc:/device_images/BulletModel22-Black.png", "WHITE": "qrc:/device_images/BulletModel22-White.png" },
        "TURRET_MODEL_19": { "BLACK": "qrc:/device_images/TurretModel19-Black.png", "WHITE": "qrc:/device_images/TurretModel19-White.png" },
        "DOME_MODEL_4": { "BLACK": "qrc:/device_images/DomeModel4-Black.png", "WHITE": "qrc:/device_images/DomeModel4-White.png" },
        "DOME_MODEL_23": { "BLACK": "qrc:/device_images/DomeModel23-Black.png", "WHITE": "qrc:/device_images/DomeModel23-White.png" },
        "DOME_MODEL_24": { "BLACK": "qrc:/device_images/DomeModel24-Black.png", "WHITE": "qrc:/device_images/DomeModel24-White.png" },
        "DOME_MODEL_25": { "BLACK": "qrc:/device_images/DomeModel25-Black.png", "WHITE": "qrc:/device_images/DomeModel25-White.png" },
        "DOME_MODEL_27": { "BLACK": "qrc:/device_images/DomeModel25-Black.png", "WHITE": "qrc:/device_images/DomeModel25-White.png" },
        "DOME_MODEL_26": { "BLACK": "qrc:/device_images/DomeModel24-Black.png", "WHITE": "qrc:/device_images/DomeModel24-White.png" },
        "INDOOR": { "BLACK": "qrc:/device_images/IndoorModel6-Black.png", "WHITE": "qrc:/device_images/IndoorModel6-White.png" },
        "BULLET": { "WHITE": "qrc:/device_images/BulletModel3-White.png", "BLACK": "qrc:/device_images/BulletModel3-Black.png" },
        "CAMERA": { "WHITE": "qrc:/device_images/Camera-White.png" }
    })

    readonly property var deviceImagesOneSize: null

    readonly property real disabledOpacity: 0.3

    readonly property var ds3: ({
        "figure": {
            "base": "#dbdbdb",
            "secondary": "#adadad",
            "nonessential": "#787878",
            "disabled": "#5e5e5e",
            "inverted": "#000000",
            "contrast": "#ffffff",
            "interactive": "#5ae4af",
            "attention": "#ff725c",
            "positive": "#7fc337",
            "positiveContrast": "#adf75e",
            "warning": "#ebab0a",
            "warningContrast": "#f8df52",
            "transparent": "#00000000",
            "hazard": "#d080ff"
        },
        "bg": {
            "highest": "#404040",
            "high": "#333333",
            "base": "#262626",
            "low": "#1c1c1c",
            "lowest": "#000000",
            "accent": "#ffffff",
            "overlay": "#b3000000"
        },
        "special": {
            "armed": "#ff725c",
            "disarmed": "#5ae4aa",
            "grey": "#555555",
            "nightMode": "#a280ff",
            "knob": "#333333",
            "hole": "#7a7a7a",
            "divider": "#000000",
            "white": "#ffffff",
            "black": "#000000",
            "selection": "#000000",
            "human": "#03A9F4"
        },
        "text": {
            "title": {
                "XXLRegular": { "size": 48, "height": 56, "weight": kFontRegular },
                "XXLBold": { "size": 48, "height": 56, "weight": kFontRegular },
                "XLBold": { "size": 32, "height": 40, "weight": kFontMedium },
                "LBold": { "size": 28, "height": 40, "weight": kFontMedium },
                "MBold": { "size": 24, "height": 32, "weight": kFontMedium },
                "SBold": { "size": 20, "height": 28, "weight": kFontMedium },
                "XSBold": { "size": 17, "height": 24, "weight": kFontMedium },
                "XSRegular": { "size": 17, "height": 24, "weight": kFontRegular }
            },
            "body": {
                "LBold": { "size": 16, "height": 24, "weight": kFontMedium },
                "LRegular": { "size": 16, "height": 24, "weight": kFontRegular },
                "MBold": { "size": 14, "height": 20, "weight": kFontMedium },
                "MRegular": { "size": 14, "height": 20, "weight": kFontRegular },
                "SBold": { "size": 12, "height": 16, "weight": kFontMedium },
                "SRegular": { "size": 12, "height": 16, "weight": kFontRegular },
                "XSBold": { "size": 11, "height": 16, "weight": kFontBold },
                "XSRegular": { "size": 11, "height": 16, "weight": kFontMedium }
            },
            "button": {
                "MBold": { "size": 17, "height": 24, "weight": kFontMedium },
                "MRegular": { "size": 17, "height": 24, "weight": kFontRegular },
                "SBold": { "size": 13, "height": 20, "weight": kFontMedium }
            },
            "special": {
                "BadgeRegular": { "size": 13, "height": 20, "weight": kFontRegular },
                "SectionCaps": { "size": 13, "height": 20, "weight": kFontRegular, "uppercase": true }
            }
        },
        "status": {
            "DEFAULT": 0,
            "SECONDARY": 1,
            "POSITIVE": 2,
            "WARNING": 3,
            "ATTENTION": 5,
            "HAZARD": 6,
            "NOT_IMPORTANT": 7,
            "SPECIAL_NIGHT_MODE": 8,
            "SPECIAL_DISARMED": 9,
            "SPECIAL_ARMED": 10,
            "SPECIAL_WHITE": 11,
            "TRANSLUCENT": 12,
            "TRANSPARENT": 13,
            "INFO": 14
        },
        "iconSize": { "S": "16x16", "M": "24x24", "L": "40x40", "XL": "88x88" },
        "spinnerSize": { "S": "16x16", "M": "24x24", "L": "40x40", "XL": "80x80" },
        "imageSize": { "S": "40x40", "SM": "64x64", "M": "80x80", "L": "128x128", "XL": "200x200", "MEDIA": "88x64" },
        "illustrationKind": { "ILLUSTRATION": 0, "PLACEHOLDER": 1, "ATTENTION": 2 }
    })

    // ds3 with the component and state groups added: one object, reached by either name.
    readonly property var ds4: {
        const stateBehavior = { "INHERITED": 0, "ALWAYS_DISABLED": 1, "ALWAYS_ENABLED": 2 }
        stateBehavior.checkIsEnabled = function (parent_enabled, state_behavior) {
            if (state_behavior === stateBehavior.INHERITED)
                return parent_enabled
            if (state_behavior === stateBehavior.ALWAYS_DISABLED)
                return false
            if (state_behavior === stateBehavior.ALWAYS_ENABLED)
                return true
            return true
        }
        const figure = ds3.figure
        const groups = {
            "stateBehavior": stateBehavior,
            "companyState": {
                "DEFAULT": 0, "PENDING_DELETION": 1, "WAITING_FOR_APPROVAL": 2, "IN_SLEEP_MODE": 3,
                "NO_MONITORING_COMPANIES": 4, "INACTIVE": 5, "ACTIVE_SEVERAL": 6, "NO_OBJECT": 7,
                "SERVICES_SUSPENDED": 8, "REQUEST_REJECTED": 9, "ACTIVE": 10
            },
            "companyType": { "MONITORING": 0, "INSTALLATION": 1 },
            "deviceState": {
                "DEFAULT": 0, "OFFLINE": 1, "UPDATING": 2, "NOT_IMPORTED": 3, "FINALISING": 4,
                "NOT_READY": 5, "SETUP_REQUIRED": 6, "BATTERY_SAVING_MODE": 7, "SUSPENDED": 8,
                "LOCKED": 9, "WALK_TEST": 10
            },
            "packageState": { "ACTIVE": 0, "DISABLE": 1, "AVAILABLE": 2, "SUBSCRIBED": 3 },
            "packageType": { "SECURITY": 0, "MONITORING": 1, "VIDEO": 2 },
            "calendarDayState": { "DEFAULT": 0, "SELECTED": 1, "INACTIVE": 2 },
            "buttonMini": {
                "impulse": { "icon": "qrc:/resources/images/Lumora/common_icons/Impulse-M.svg", "color": figure.interactive },
                "impulseAttention": { "icon": "qrc:/resources/images/Lumora/common_icons/Impulse-M.svg", "color": figure.attention },
                "info": { "icon": "qrc:/resources/images/Lumora/views_icons/Info-M.svg", "color": figure.interactive },
                "fireReset": { "icon": "qrc:/resources/images/Lumora/notifications/Fire-M.svg", "color": figure.attention },
                "soundOff": { "icon": "qrc:/resources/images/Lumora/views_icons/VolumeOff-M.svg", "color": figure.attention },
                "warning": { "icon": "qrc:/resources/images/Lumora/views_icons/Warning-M.svg", "color": figure.warningContrast },
                "restore": { "icon": "qrc:/qt/qml/Lumora/graphics/icons/Restore-M.svg", "color": figure.interactive },
                "malfunction": { "icon": "qrc:/resources/images/Lumora/views_icons/Info-M.svg", "color": figure.attention },
                "photo": { "icon": "qrc:/resources/images/Lumora/views_icons/Photo-M.svg", "color": figure.interactive },
                "copy": { "icon": "qrc:/resources/images/Lumora/common_icons/Copy-M.svg", "color": figure.interactive },
                "start": { "icon": "qrc:/resources/images/Lumora/views_icons/Start-M.svg", "color": figure.interactive },
                "stop": { "icon": "qrc:/resources/images/Lumora/views_icons/Stop-M.svg", "color": figure.interactive },
                "upload": { "icon": "qrc:/resources/images/Lumora/common_icons/Upload-M.svg", "color": figure.interactive },
                "download": { "icon": "qrc:/resources/images/Lumora/common_icons/Download-M.svg", "color": figure.interactive },
                "unlock": { "icon": "qrc:/resources/images/Lumora/notifications/Unlock-M.svg", "color": figure.attention },
                "flash": { "icon": "qrc:/resources/images/Lumora/common_icons/BrightnessHigh-M.svg", "color": figure.interactive },
                "settings": { "icon": "qrc:/resources/images/Lumora/common_icons/Settings-M.svg", "color": figure.interactive },
                "search": { "icon": "qrc:/qt/qml/Lumora/graphics/icons/Search-M.svg", "color": figure.interactive },
                "cross": { "icon": "qrc:/qt/qml/Lumora/graphics/icons/Cross-M.svg", "color": figure.attention }
            },
            "container": {
                "master": { "topMargin": 0, "bottomMargin": 0, "sideMargin": 0, "spacing": 0 },
                "content": { "topMargin": 24, "bottomMargin": 24, "sideMargin": 24, "spacing": 24 },
                "contentUpper": { "topMargin": 0, "bottomMargin": 24, "sideMargin": 24, "spacing": 24 },
                "cards": { "topMargin": 8, "bottomMargin": 8, "sideMargin": 8, "spacing": 8 },
                "collapseCards": { "topMargin": 8, "bottomMargin": 0, "sideMargin": 8, "spacing": 0 },
                "cardsUpper": { "topMargin": 0, "bottomMargin": 8, "sideMargin": 8, "spacing": 8 },
                "bottomBar": { "topMargin": 8, "bottomMargin": 24, "sideMargin": 24, "spacing": 24 },
                "narrow": { "topMargin": 8, "bottomMargin": 8, "sideMargin": 8, "spacing": 24 },
                "noPadding": { "topMargin": 0, "bottomMargin": 0, "sideMargin": 0, "spacing": 0 },
                "contentWithRoundedSections": { "topMargin": 24, "bottomMargin": 24, "sideMargin": 24, "spacing": 1 },
                "table": { "topMargin": 0, "bottomMargin": 24, "sideMargin": 0, "spacing": 1 },
                "dropDown": { "topMargin": 0, "bottomMargin": 0, "sideMargin": 0, "spacing": 1 },
                "imagePreview": { "topMargin": "auto", "bottomMargin": 0, "sideMargin": 24, "spacing": 24 }
            },
            "section": {
                "horizontal": { "spacing": 40 },
                "master": { "spacing": 8 },
                "space": { "spacing": 8 },
                "regular": { "spacing": 1 },
                "rounded": { "spacing": 1, "isRound": true },
                "wideSpace": { "spacing": 24 }
            },
            "image_animation_position": { "TOP": 0, "CENTER": 1, "BOTTOM": 2 },
            "spaceState": {
                "NONE": 0, "DISARMED": 1, "PARTIALLY_ARMED": 2, "PD_ARMING_VIA_DEVICE": 3,
                "INCOMPLETE_ARMING": 4, "ARMED": 5, "NIGHT_MODE": 6, "SLEEP_MODE": 7, "PD_ARMING_VIA_APP": 8
            },
            "objectState": {
                "NONE": 0, "DISARMED": 1, "PARTIALLY_ARMED": 2, "PD_ARMING_VIA_DEVICE": 3,
                "INCOMPLETE_ARMING": 4, "ARMED": 5, "NIGHT_MODE": 6, "SLEEP_MODE": 7, "PD_ARMING_VIA_APP": 8
            },
            "chimesState": { "NOT_READY": 0, "HALF_READY": 1, "NOT_ENABLED": 2, "ENABLED": 3 },
            "ulState": { "OFFLINE_ALL_KEYPADS": 0, "OFFLINE_SOME_KEYPADS": 1, "LOW_BATTERY": 2 },
            "sortingState": { "DESCENDING_SORTING": 0, "ASCENDING_SORTING": 1, "NON_SORTING": 2 },
            "userType": { "DEFAULT": 0, "ADMIN": 1, "USER": 2, "KORDEL": 3 },
            "connectionStatus": { "OK": 0, "FAIL": 1, "LOADING": 2 },
            "migrationTargetType": { "HUB": 0, "VELISK": 1 }
        }
        const tokens = ds3
        for (const name in groups)
            tokens[name] = groups[name]
        return tokens
    }

    readonly property string empty: "-"
    readonly property real hoveredOpacity: 0.6

    readonly property var icons: ({
        "Archive": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Archive-M.svg" },
        "Autofocus": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Autofocus-M.svg" },
        "Back": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Back-M.svg" },
        "BatteryError": { "S": "qrc:/qt/qml/Lumora/graphics/icons/BatteryError-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/BatteryError-M.svg" },
        "BellSound": { "S": "qrc:/qt/qml/Lumora/graphics/icons/BellSound-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/BellSound-M.svg" },
        "Burger": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Burger-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Burger-M.svg" },
        "Calendar": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Calendar-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Calendar-M.svg" },
        "Check": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Check-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg" },
        "Checkbox": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Checkbox-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Checkbox-M.svg" },
        "CheckboxResetFilled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/CheckboxResetFilled-S.svg" },
        "CheckCircleFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/CheckCircleFilled-M.svg" },
        "ChevronDown": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ChevronDown-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronDown-M.svg" },
        "ChevronDownLeft": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronDownLeft-M.svg" },
        "ChevronDownRight": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronDownRight-M.svg" },
        "ChevronLeft": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ChevronLeft-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronLeft-M.svg" },
        "ChevronRight": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ChevronRight-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronRight-M.svg" },
        "ChevronUp": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ChevronUp-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronUp-M.svg" },
        "ChevronUpLeft": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronUpLeft-M.svg" },
        "ChevronUpRight": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ChevronUpRight-M.svg" },
        "Circle": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Circle-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Circle-M.svg" },
        "CloseDoor": { "S": "qrc:/qt/qml/Lumora/graphics/icons/CloseDoor-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/CloseDoor-M.svg" },
        "Cloud": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Cloud-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Cloud-M.svg" },
        "Copy": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Copy-M.svg" },
        "Cross": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Cross-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Cross-M.svg" },
        "CrossCircleFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/CrossCircleFilled-M.svg" },
        "Dislike": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Dislike-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Dislike-M.svg" },
        "Download": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Download-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Download-M.svg" },
        "Filter": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Filter-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Filter-M.svg" },
        "FilterActive": { "S": "qrc:/qt/qml/Lumora/graphics/icons/FilterActive-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/FilterActive-M.svg" },
        "Focus": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Focus-M.svg" },
        "FocusFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/FocusFilled-M.svg" },
        "FullScreen": { "S": "qrc:/qt/qml/Lumora/graphics/icons/FullScreen-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/FullScreen-M.svg" },
        "Geoposition": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Geoposition-M.svg" },
        "Hub": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Hub-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Hub-M.svg" },
        "Info": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Info-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Info-M.svg" },
        "InputCross": { "M": "qrc:/qt/qml/Lumora/graphics/icons/InputCross-M.svg" },
        "IRIS": { "M": "qrc:/qt/qml/Lumora/graphics/icons/IRIS-M.svg" },
        "IRISout": { "M": "qrc:/qt/qml/Lumora/graphics/icons/IRISout-M.svg" },
        "LayoutSettings": { "S": "qrc:/qt/qml/Lumora/graphics/icons/LayoutSettings-S.svg" },
        "Like": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Like-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Like-M.svg" },
        "LimitExceeded": { "M": "qrc:/qt/qml/Lumora/graphics/icons/LimitExceeded-M.svg" },
        "Leakage": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Leakage-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Leakage-M.svg" },
        "LockFilled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/LockFilled-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/LockFilled-M.svg" },
        "Mic": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Mic-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Mic-M.svg" },
        "MicOffFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/MicOffFilled-M.svg" },
        "MicFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/MicFilled-M.svg" },
        "Minus": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Minus-M.svg" },
        "MoreActions": { "S": "qrc:/qt/qml/Lumora/graphics/icons/MoreActions-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/MoreActions-M.svg" },
        "MotionVideo": { "S": "qrc:/qt/qml/Lumora/graphics/icons/MotionVideo-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/MotionVideo-M.svg" },
        "Next": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Next-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Next-M.svg" },
        "Object": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Object-M.svg" },
        "ObjectDetection": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ObjectDetection-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ObjectDetection-M.svg" },
        "ObjectDetectiondisabled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ObjectDetectiondisabled-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ObjectDetectiondisabled-M.svg" },
        "OffFullScreen": { "S": "qrc:/qt/qml/Lumora/graphics/icons/OffFullScreen-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/OffFullScreen-M.svg" },
        "PTZ": { "S": "qrc:/qt/qml/Lumora/graphics/icons/PTZ-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/PTZ-M.svg" },
        "Question": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Question-M.svg" },
        "Pause": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Pause-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Pause-M.svg" },
        "Pet": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Pet-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Pet-M.svg" },
        "PhoneDownFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/PhoneDownFilled-M.svg" },
        "PhoneFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/PhoneFilled-M.svg" },
        "Photo": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Photo-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Photo-M.svg" },
        "Picker": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Picker-S.svg" },
        "PlaybackSpeed": { "S": "qrc:/qt/qml/Lumora/graphics/icons/PlaybackSpeed-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/PlaybackSpeed-M.svg" },
        "Plus": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Plus-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Plus-M.svg" },
        "Prev": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Prev-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Prev-M.svg" },
        "ReportProblem": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ReportProblem-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ReportProblem-M.svg" },
        "Restore": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Restore-M.svg" },
        "ScenarioVideo": { "S": "qrc:/qt/qml/Lumora/graphics/icons/ScenarioVideo-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/ScenarioVideo-M.svg" },
        "Search": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Search-M.svg" },
        "ServiceSettings": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ServiceSettings-M.svg" },
        "Settings": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Settings-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Settings-M.svg" },
        "SidebarRight": { "S": "qrc:/qt/qml/Lumora/graphics/icons/SidebarRight-S.svg" },
        "SlideshowSingle": { "M": "qrc:/qt/qml/Lumora/graphics/icons/SlideshowSingle-M.svg" },
        "Start": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Start-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Start-M.svg" },
        "Square": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Square-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Square-M.svg" },
        "SortDown": { "S": "qrc:/qt/qml/Lumora/graphics/icons/SortDown-S.svg" },
        "SortUp": { "S": "qrc:/qt/qml/Lumora/graphics/icons/SortUp-S.svg" },
        "Space": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Space-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Space-M.svg" },
        "Stat": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Stat-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Stat-M.svg" },
        "Stop": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Stop-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Stop-M.svg" },
        "SwitchFilled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/SwitchFilled-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/SwitchFilled-M.svg" },
        "SwitchOffFilled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/SwitchOffFilled-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/SwitchOffFilled-M.svg" },
        "SwitchOn": { "M": "qrc:/qt/qml/Lumora/graphics/icons/SwitchOn-M.svg" },
        "Tap": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Tap-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Tap-M.svg" },
        "TimelineCursor": { "M": "qrc:/qt/qml/Lumora/graphics/icons/TimelineCursor-M.svg" },
        "UnlockFilled": { "S": "qrc:/qt/qml/Lumora/graphics/icons/UnlockFilled-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/UnlockFilled-M.svg" },
        "Update": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Update-M.svg" },
        "Uptime": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Uptime-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Uptime-M.svg" },
        "User": { "S": "qrc:/qt/qml/Lumora/graphics/icons/User-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/User-M.svg" },
        "Vehicle": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Vehicle-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Vehicle-M.svg" },
        "Video": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Video-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Video-M.svg" },
        "VideoA": { "S": "qrc:/qt/qml/Lumora/graphics/icons/VideoA-S.svg" },
        "VideoEvents": { "S": "qrc:/qt/qml/Lumora/graphics/icons/VideoEvents-S.svg" },
        "VideoOff": { "S": "qrc:/qt/qml/Lumora/graphics/icons/VideoOff-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoOff-M.svg" },
        "ViewOff": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ViewOff-M.svg" },
        "Volume": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Volume-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Volume-M.svg" },
        "VolumeFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VolumeFilled-M.svg" },
        "VolumeOff": { "S": "qrc:/qt/qml/Lumora/graphics/icons/VolumeOff-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/VolumeOff-M.svg" },
        "Slideshow": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Slideshow-S.svg" },
        "Warning": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Warning-S.svg", "M": "qrc:/qt/qml/Lumora/graphics/icons/Warning-M.svg" },
        "WarningFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/WarningFilled-M.svg" },
        "Zoom": { "M": "qrc:/qt/qml/Lumora/graphics/icons/Zoom-M.svg" },
        "ZoomFilled": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ZoomFilled-M.svg" },
        "ZoomOut": { "M": "qrc:/qt/qml/Lumora/graphics/icons/ZoomOut-M.svg" },
        "leftArrow": { "S": "qrc:/qt/qml/Lumora/graphics/icons/leftArrow-S.svg" },
        "rightArrow": { "S": "qrc:/qt/qml/Lumora/graphics/icons/rightArrow-S.svg" },
        "Rooms": { "S": "qrc:/qt/qml/Lumora/graphics/icons/Rooms-S.svg" },
        "VideoLayout1": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-1.svg" },
        "VideoLayout2": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-2.svg" },
        "VideoLayout3": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-3.svg" },
        "VideoLayout4": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-4.svg" },
        "VideoLayout5": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-5.svg" },
        "VideoLayout6": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-6.svg" },
        "VideoLayout7": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-7.svg" },
        "VideoLayout8": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-8.svg" },
        "VideoLayout9": { "M": "qrc:/qt/qml/Lumora/graphics/icons/VideoLayout-9.svg" }
    })

    readonly property var illustrations: ({
        "Slideshow": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Slideshow-Illustration-XL.svg" },
        "Search": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Search-Illustration-XL.svg" },
        "Layout": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Layout-Illustration-XL.svg" },
        "Camera": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg" },
        "ChannelNotFound": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/ChannelNotFound-Illustration-XL.svg" },
        "PTZ": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/PTZ-Illustration-XL.svg" },
        "PTZControl": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/PTZControl-Illustration-XL.svg" },
        "PTZPresetMoreAction": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/PTZPresetMoreAction-Illustration-XL.svg" },
        "PTZPresets": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/PTZPresets-Illustration-XL.svg" },
        "NotFound": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/NotFound-Illustration-XL.svg" },
        "NoChannelsAccess": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/AccessInstaller-Illustration-XL.svg" },
        "Protection": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Protection-Illustration-XL.svg" },
        "Error": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Error-Illustration-XL.svg" },
        "Warning": { "XL": "qrc:/qt/qml/Lumora/graphics/illustrations/Warning-Illustration-XL.svg" }
    })

    readonly property int kFontBold: 700
    readonly property int kFontMedium: 500
    readonly property int kFontRegular: 400

    readonly property var regexes: ({
        "ip": /^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$/
    })

    readonly property var multicolorIcons: ({
        "Info": { "L": "qrc:/qt/qml/Lumora/graphics/multicolor_icons/Info-Multicolor-L.svg" },
        "Check": {
            "S": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Check-Multicolor-S.svg",
            "M": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Check-Multicolor-M.svg"
        },
        "Ok": { "L": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Ok-Multicolor-L.svg" },
        "Error": { "L": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Error-Multicolor-L.svg" },
        "Warning": { "L": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Warning-Multicolor-L.svg" },
        "Minus": { "M": "qrc:qt/qml/Lumora/graphics/multicolor_icons/Minus-Multicolor-M.svg" }
    })

    readonly property string required: " <font color='#ff725c'>*</font>"

    readonly property FontLoader robotoBlack: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Black.ttf" }
    readonly property FontLoader robotoBlackItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-BlackItalic.ttf" }
    readonly property FontLoader robotoBold: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Bold.ttf" }
    readonly property FontLoader robotoBoldItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-BoldItalic.ttf" }
    readonly property FontLoader robotoItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Italic.ttf" }
    readonly property FontLoader robotoLight: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Light.ttf" }
    readonly property FontLoader robotoLightItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-LightItalic.ttf" }
    readonly property FontLoader robotoMedium: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Medium.ttf" }
    readonly property FontLoader robotoMediumItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-MediumItalic.ttf" }
    readonly property FontLoader robotoRegular: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Regular.ttf" }
    readonly property FontLoader robotoThin: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-Thin.ttf" }
    readonly property FontLoader robotoThinItalic: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoRoboto-ThinItalic.ttf" }

    readonly property int rounding: 12

    readonly property FontLoader segoeFluentIconsFonts: FontLoader { source: "qrc:/qt/qml/Lumora/Fonts/OrvoSegoe Fluent Icons.ttf" }

    readonly property var specials: ({
        "armed": "#ff725c",
        "disarmed": "#5ae4aa",
        "nightMode": "#a280ff",
        "knob": "#333333",
        "hole": "#7a7a7a",
        "divider": "#000000",
        "white": "#ffffff",
        "black": "#000000",
        "selection": "#000000",
        "human": "#03A9F4"
    })
}
