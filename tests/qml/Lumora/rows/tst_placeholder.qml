import QtQuick
import QtTest
TestCase { name: "placeholder"; function test_nothing() {} }
