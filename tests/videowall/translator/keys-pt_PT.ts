<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name></name>
    <message id="video_wall_title">
        <source>Video wall</source>
        <translation>Mural de vídeo</translation>
    </message>
    <message id="ai_report_reminder_human">
        <source>Was this a person?</source>
        <translation>Era uma pessoa?</translation>
    </message>
</context>
</TS>
