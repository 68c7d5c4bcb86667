<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="no_camera_preview_available">
        <source>No camera preview available</source>
        <translation>Keine Kameravorschau verfügbar</translation>
    </message>
    <message id="wrong_broken_video_link">
        <source>The link is broken</source>
        <translation>Der Link ist beschädigt</translation>
    </message>
</context>
</TS>
