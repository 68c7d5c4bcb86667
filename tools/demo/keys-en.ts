<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The demo's English texts for the program's text ids; tools/demo/CMakeLists.txt compiles them with lrelease. -->
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="accept_call_hover_hint">
        <source>accept_call_hover_hint</source>
        <translation>Answer</translation>
    </message>
    <message id="acces_to_livestream">
        <source>acces_to_livestream</source>
        <translation>Access to the live stream</translation>
    </message>
    <message id="access_code_main_search">
        <source>access_code_main_search</source>
        <translation>Search</translation>
    </message>
    <message id="access_request_title">
        <source>access_request_title</source>
        <translation>Request access</translation>
    </message>
    <message id="access_time">
        <source>access_time</source>
        <translation>Access time</translation>
    </message>
    <message id="add_cameras">
        <source>add_cameras</source>
        <translation>Add cameras</translation>
    </message>
    <message id="add_group_video_wall">
        <source>add_group_video_wall</source>
        <translation>Add a group to the video wall</translation>
    </message>
    <message id="additional_permissions">
        <source>additional_permissions</source>
        <translation>Additional permissions</translation>
    </message>
    <message id="all_photo">
        <source>all_photo</source>
        <translation>All cameras</translation>
    </message>
    <message id="allow_app_michtophone_access">
        <source>allow_app_michtophone_access</source>
        <translation>Allow the app to use the microphone</translation>
    </message>
    <message id="allow_app_michtophone_access_desktop">
        <source>allow_app_michtophone_access_desktop</source>
        <translation>Allow this application to use your computer's microphone in the system settings.</translation>
    </message>
    <message id="amount_channels" numerus="yes">
        <source>amount_channels</source>
        <translation>
            <numerusform>%n camera</numerusform>
            <numerusform>%n cameras</numerusform>
        </translation>
    </message>
    <message id="amount_channels_selected" numerus="yes">
        <source>amount_channels_selected</source>
        <translation>
            <numerusform>%n camera selected</numerusform>
            <numerusform>%n cameras selected</numerusform>
        </translation>
    </message>
    <message id="amount_layouts" numerus="yes">
        <source>amount_layouts</source>
        <translation>
            <numerusform>%n layout</numerusform>
            <numerusform>%n layouts</numerusform>
        </translation>
    </message>
    <message id="amount_list_cameras">
        <source>amount_list_cameras</source>
        <translation>Cameras</translation>
    </message>
    <message id="animal_detector_filter">
        <source>animal_detector_filter</source>
        <translation>Animal</translation>
    </message>
    <message id="apply_button">
        <source>apply_button</source>
        <translation>Apply</translation>
    </message>
    <message id="archive_title">
        <source>archive_title</source>
        <translation>Archive</translation>
    </message>
    <message id="autofocus_wizard_descr">
        <source>autofocus_wizard_descr</source>
        <translation>The camera focuses by itself after each zoom.</translation>
    </message>
    <message id="autofocus_wizard_title">
        <source>autofocus_wizard_title</source>
        <translation>Autofocus</translation>
    </message>
    <message id="badge_download">
        <source>badge_download</source>
        <translation>Download</translation>
    </message>
    <message id="badge_live">
        <source>badge_live</source>
        <translation>LIVE</translation>
    </message>
    <message id="badge_ptz">
        <source>badge_ptz</source>
        <translation>PTZ</translation>
    </message>
    <message id="batteries_error_vlv_title">
        <source>batteries_error_vlv_title</source>
        <translation>Battery error</translation>
    </message>
    <message id="brelts_no_migrate_amount_desktop">
        <source>brelts_no_migrate_amount_desktop</source>
        <translation>{0} of {1} cameras</translation>
    </message>
    <message id="camera_access_denied">
        <source>camera_access_denied</source>
        <translation>No access to the camera</translation>
    </message>
    <message id="camera_error">
        <source>camera_error</source>
        <translation>Camera error</translation>
    </message>
    <message id="camera_more_export">
        <source>camera_more_export</source>
        <translation>Export</translation>
    </message>
    <message id="camera_more_filter">
        <source>camera_more_filter</source>
        <translation>Filter</translation>
    </message>
    <message id="camera_more_quality_auto">
        <source>camera_more_quality_auto</source>
        <translation>Auto</translation>
    </message>
    <message id="camera_more_quality_high">
        <source>camera_more_quality_high</source>
        <translation>High quality</translation>
    </message>
    <message id="camera_more_quality_high_short">
        <source>camera_more_quality_high_short</source>
        <translation>HQ</translation>
    </message>
    <message id="camera_more_quality_low">
        <source>camera_more_quality_low</source>
        <translation>Low quality</translation>
    </message>
    <message id="camera_more_quality_low_short">
        <source>camera_more_quality_low_short</source>
        <translation>LQ</translation>
    </message>
    <message id="camera_more_quality_title">
        <source>camera_more_quality_title</source>
        <translation>Quality</translation>
    </message>
    <message id="camera_more_screenshot">
        <source>camera_more_screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message id="camera_more_source">
        <source>camera_more_source</source>
        <translation>Source</translation>
    </message>
    <message id="camera_settings_title_different">
        <source>camera_settings_title_different</source>
        <translation>Camera settings</translation>
    </message>
    <message id="cancel">
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="channels_menu_title">
        <source>channels_menu_title</source>
        <translation>Cameras</translation>
    </message>
    <message id="check_all">
        <source>check_all</source>
        <translation>Select all</translation>
    </message>
    <message id="clear_cell">
        <source>clear_cell</source>
        <translation>Clear cell</translation>
    </message>
    <message id="close_valve">
        <source>close_valve</source>
        <translation>Close valve</translation>
    </message>
    <message id="cloud_archive_feature">
        <source>cloud_archive_feature</source>
        <translation>Cloud archive</translation>
    </message>
    <message id="collapse_all_items">
        <source>collapse_all_items</source>
        <translation>Collapse all</translation>
    </message>
    <message id="collapse_items">
        <source>collapse_items</source>
        <translation>Collapse</translation>
    </message>
    <message id="columns">
        <source>columns</source>
        <translation>Columns</translation>
    </message>
    <message id="connected">
        <source>connected</source>
        <translation>Connected</translation>
    </message>
    <message id="connecting">
        <source>connecting</source>
        <translation>Connecting</translation>
    </message>
    <message id="connection_offline">
        <source>connection_offline</source>
        <translation>No connection</translation>
    </message>
    <message id="continue_downloading">
        <source>continue_downloading</source>
        <translation>Continue downloading</translation>
    </message>
    <message id="copied">
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message id="create_a_space">
        <source>create_a_space</source>
        <translation>Create a space</translation>
    </message>
    <message id="create_button">
        <source>create_button</source>
        <translation>Create</translation>
    </message>
    <message id="create_layout_button">
        <source>create_layout_button</source>
        <translation>New layout</translation>
    </message>
    <message id="create_loop_template">
        <source>create_loop_template</source>
        <translation>New slideshow</translation>
    </message>
    <message id="create_preset">
        <source>create_preset</source>
        <translation>New preset</translation>
    </message>
    <message id="create_preset_descr">
        <source>create_preset_descr</source>
        <translation>Save the camera's current position as a preset.</translation>
    </message>
    <message id="create_space_video_wall">
        <source>create_space_video_wall</source>
        <translation>Create a space to see its cameras on the video wall.</translation>
    </message>
    <message id="custom_grid">
        <source>custom_grid</source>
        <translation>Custom grid</translation>
    </message>
    <message id="custom_grid_format">
        <source>custom_grid_format</source>
        <translation>Grid size</translation>
    </message>
    <message id="decline_call_hover_hint">
        <source>decline_call_hover_hint</source>
        <translation>Decline</translation>
    </message>
    <message id="delete">
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message id="delete_channel_from_wall">
        <source>delete_channel_from_wall</source>
        <translation>Remove the camera from the wall?</translation>
    </message>
    <message id="delete_channel_from_wall_descr">
        <source>delete_channel_from_wall_descr</source>
        <translation>The camera leaves this layout.</translation>
    </message>
    <message id="delete_layout">
        <source>delete_layout</source>
        <translation>Delete layout</translation>
    </message>
    <message id="delete_layout_descr">
        <source>delete_layout_descr</source>
        <translation>The layout and its cells are deleted.</translation>
    </message>
    <message id="delete_layout_title">
        <source>delete_layout_title</source>
        <translation>Delete the layout?</translation>
    </message>
    <message id="delete_loop_template">
        <source>delete_loop_template</source>
        <translation>Delete slideshow</translation>
    </message>
    <message id="delete_loop_template_descr">
        <source>delete_loop_template_descr</source>
        <translation>The slideshow is deleted.</translation>
    </message>
    <message id="delete_loop_template_title">
        <source>delete_loop_template_title</source>
        <translation>Delete the slideshow?</translation>
    </message>
    <message id="delete_ptz_preset">
        <source>delete_ptz_preset</source>
        <translation>Delete preset</translation>
    </message>
    <message id="delete_ptz_preset_descr">
        <source>delete_ptz_preset_descr</source>
        <translation>The preset is deleted.</translation>
    </message>
    <message id="deleted_camera_cell">
        <source>deleted_camera_cell</source>
        <translation>Camera deleted</translation>
    </message>
    <message id="deleted_plural">
        <source>deleted_plural</source>
        <translation>Deleted</translation>
    </message>
    <message id="direct_export_fragment_selection_limit">
        <source>direct_export_fragment_selection_limit</source>
        <translation>The fragment is too long to export.</translation>
    </message>
    <message id="discard_changes_button">
        <source>discard_changes_button</source>
        <translation>Discard changes</translation>
    </message>
    <message id="discard_changes_desktop">
        <source>discard_changes_desktop</source>
        <translation>Discard the changes?</translation>
    </message>
    <message id="dont_save_title">
        <source>dont_save_title</source>
        <translation>Don't save</translation>
    </message>
    <message id="doorbell_butt_press_filter">
        <source>doorbell_butt_press_filter</source>
        <translation>Doorbell</translation>
    </message>
    <message id="download_button">
        <source>download_button</source>
        <translation>Download</translation>
    </message>
    <message id="download_failed">
        <source>download_failed</source>
        <translation>Download failed</translation>
    </message>
    <message id="download_fragment_selection_limit">
        <source>download_fragment_selection_limit</source>
        <translation>The fragment is too long to download.</translation>
    </message>
    <message id="download_info">
        <source>download_info</source>
        <translation>Downloads</translation>
    </message>
    <message id="download_manager">
        <source>download_manager</source>
        <translation>Downloads</translation>
    </message>
    <message id="download_progress_speed_desk">
        <source>download_progress_speed_desk</source>
        <translation>{0}% at {1}</translation>
    </message>
    <message id="download_request">
        <source>download_request</source>
        <translation>Request a download</translation>
    </message>
    <message id="edit">
        <source>edit</source>
        <translation>Edit</translation>
    </message>
    <message id="empty_search">
        <source>empty_search</source>
        <translation>Nothing found</translation>
    </message>
    <message id="empty_video_wall_cell">
        <source>empty_video_wall_cell</source>
        <translation>Empty cell</translation>
    </message>
    <message id="enable_audio_download">
        <source>enable_audio_download</source>
        <translation>Include sound</translation>
    </message>
    <message id="enable_audio_download_descr">
        <source>enable_audio_download_descr</source>
        <translation>The file carries the camera's sound.</translation>
    </message>
    <message id="ending_at">
        <source>ending_at</source>
        <translation>Ending at</translation>
    </message>
    <message id="exit_and_discard_button_desktop">
        <source>exit_and_discard_button_desktop</source>
        <translation>Exit and discard</translation>
    </message>
    <message id="exit_and_save_button">
        <source>exit_and_save_button</source>
        <translation>Exit and save</translation>
    </message>
    <message id="expand_all_items">
        <source>expand_all_items</source>
        <translation>Expand all</translation>
    </message>
    <message id="expand_items">
        <source>expand_items</source>
        <translation>Expand</translation>
    </message>
    <message id="export_video_archive_permission">
        <source>export_video_archive_permission</source>
        <translation>Export the video archive</translation>
    </message>
    <message id="failed_operate_valve_title">
        <source>failed_operate_valve_title</source>
        <translation>The valve did not respond</translation>
    </message>
    <message id="field_cant_be_empty">
        <source>field_cant_be_empty</source>
        <translation>This field cannot be empty</translation>
    </message>
    <message id="file_downloaded">
        <source>file_downloaded</source>
        <translation>File downloaded</translation>
    </message>
    <message id="file_not_found">
        <source>file_not_found</source>
        <translation>File not found</translation>
    </message>
    <message id="firmware_update_progress_info">
        <source>firmware_update_progress_info</source>
        <translation>Updating the firmware</translation>
    </message>
    <message id="fragment_preferences">
        <source>fragment_preferences</source>
        <translation>Fragment settings</translation>
    </message>
    <message id="fragment_timing">
        <source>fragment_timing</source>
        <translation>Fragment time</translation>
    </message>
    <message id="frames_for_loop">
        <source>frames_for_loop</source>
        <translation>Slides</translation>
    </message>
    <message id="give_location_access_button">
        <source>give_location_access_button</source>
        <translation>Allow access</translation>
    </message>
    <message id="go_to_preset">
        <source>go_to_preset</source>
        <translation>Go to preset</translation>
    </message>
    <message id="got_it_button">
        <source>got_it_button</source>
        <translation>Got it</translation>
    </message>
    <message id="high_quality">
        <source>high_quality</source>
        <translation>High quality</translation>
    </message>
    <message id="hours">
        <source>hours</source>
        <translation>Hours</translation>
    </message>
    <message id="hours_plural" numerus="yes">
        <source>hours_plural</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message id="hub_id_value">
        <source>hub_id_value</source>
        <translation>Hub ID</translation>
    </message>
    <message id="human_detector_filter">
        <source>human_detector_filter</source>
        <translation>Person</translation>
    </message>
    <message id="incorrect_value">
        <source>incorrect_value</source>
        <translation>Incorrect value</translation>
    </message>
    <message id="input_tip_ascii_symbols">
        <source>input_tip_ascii_symbols</source>
        <translation>Latin letters, digits and symbols only</translation>
    </message>
    <message id="install_batterie_correctly_descr">
        <source>install_batterie_correctly_descr</source>
        <translation>Check that the batteries are installed correctly.</translation>
    </message>
    <message id="interrupt_button">
        <source>interrupt_button</source>
        <translation>Stop</translation>
    </message>
    <message id="interrupt_download">
        <source>interrupt_download</source>
        <translation>Stop the download?</translation>
    </message>
    <message id="interrupt_download_descr">
        <source>interrupt_download_descr</source>
        <translation>The part downloaded so far is lost.</translation>
    </message>
    <message id="iris_wizard_descr">
        <source>iris_wizard_descr</source>
        <translation>Adjust how much light the lens lets in.</translation>
    </message>
    <message id="iris_wizard_title">
        <source>iris_wizard_title</source>
        <translation>Iris</translation>
    </message>
    <message id="lack_memory_download">
        <source>lack_memory_download</source>
        <translation>Not enough disk space</translation>
    </message>
    <message id="lack_memory_download_video_descr">
        <source>lack_memory_download_video_descr</source>
        <translation>Free some space or choose another folder to save the video.</translation>
    </message>
    <message id="layout_default_name">
        <source>layout_default_name</source>
        <translation>Layout {0}</translation>
    </message>
    <message id="layout_name_input_tip">
        <source>layout_name_input_tip</source>
        <translation>Layout name</translation>
    </message>
    <message id="layout_name_search">
        <source>layout_name_search</source>
        <translation>Search layouts</translation>
    </message>
    <message id="layout_settings">
        <source>layout_settings</source>
        <translation>Layout settings</translation>
    </message>
    <message id="layouts_menu_title">
        <source>layouts_menu_title</source>
        <translation>Layouts</translation>
    </message>
    <message id="legal_descr_desk">
        <source>legal_descr_desk</source>
        <translation>By sending, you agree to the terms below.</translation>
    </message>
    <message id="legal_disclaimer">
        <source>legal_disclaimer</source>
        <translation>Legal notice</translation>
    </message>
    <message id="legal_disclaimer_email">
        <source>legal_disclaimer_email</source>
        <translation>Your e-mail address is sent with the report.</translation>
    </message>
    <message id="legal_disclaimer_one">
        <source>legal_disclaimer_one</source>
        <translation>The video fragment is sent for review.</translation>
    </message>
    <message id="legal_disclaimer_three">
        <source>legal_disclaimer_three</source>
        <translation>You can withdraw your consent at any time.</translation>
    </message>
    <message id="legal_disclaimer_two">
        <source>legal_disclaimer_two</source>
        <translation>It is used only to improve detection.</translation>
    </message>
    <message id="limit_videowall_channels">
        <source>limit_videowall_channels</source>
        <translation>A video wall plays at most {0} cameras at once</translation>
    </message>
    <message id="live_view_button">
        <source>live_view_button</source>
        <translation>Live</translation>
    </message>
    <message id="loading">
        <source>loading</source>
        <translation>Loading</translation>
    </message>
    <message id="loop_settings">
        <source>loop_settings</source>
        <translation>Slideshow settings</translation>
    </message>
    <message id="loop_videowall_descr">
        <source>loop_videowall_descr</source>
        <translation>Show layouts and cameras one after another.</translation>
    </message>
    <message id="loop_videowall_title">
        <source>loop_videowall_title</source>
        <translation>Slideshows</translation>
    </message>
    <message id="megabyte_per_sec_desk">
        <source>megabyte_per_sec_desk</source>
        <translation>{0} MB/s</translation>
    </message>
    <message id="minutes">
        <source>minutes</source>
        <translation>Minutes</translation>
    </message>
    <message id="motion_detector_filter">
        <source>motion_detector_filter</source>
        <translation>Motion</translation>
    </message>
    <message id="mute">
        <source>mute</source>
        <translation>Mute</translation>
    </message>
    <message id="name_already_exists">
        <source>name_already_exists</source>
        <translation>This name is already taken</translation>
    </message>
    <message id="name_object">
        <source>name_object</source>
        <translation>Name</translation>
    </message>
    <message id="name_should_have_symbols">
        <source>name_should_have_symbols</source>
        <translation>The name is empty</translation>
    </message>
    <message id="name_should_have_symbols_descr">
        <source>name_should_have_symbols_descr</source>
        <translation>Enter at least one character.</translation>
    </message>
    <message id="no">
        <source>no</source>
        <translation>No</translation>
    </message>
    <message id="no_access_video_wall_cameras">
        <source>no_access_video_wall_cameras</source>
        <translation>No access to the cameras</translation>
    </message>
    <message id="no_access_video_wall_cameras_descr">
        <source>no_access_video_wall_cameras_descr</source>
        <translation>Ask the space's administrator for access.</translation>
    </message>
    <message id="no_cameras_space">
        <source>no_cameras_space</source>
        <translation>No cameras in this space</translation>
    </message>
    <message id="no_cameras_space_for_video_wall">
        <source>no_cameras_space_for_video_wall</source>
        <translation>This space has no cameras for the video wall</translation>
    </message>
    <message id="no_deleted_cameras">
        <source>no_deleted_cameras</source>
        <translation>No deleted cameras</translation>
    </message>
    <message id="no_deleted_cameras_descr">
        <source>no_deleted_cameras_descr</source>
        <translation>Cameras removed from the space show here.</translation>
    </message>
    <message id="no_devices_found_descr">
        <source>no_devices_found_descr</source>
        <translation>No devices found.</translation>
    </message>
    <message id="no_pm_no_video_request">
        <source>no_pm_no_video_request</source>
        <translation>No video access</translation>
    </message>
    <message id="no_pm_no_video_request_descr">
        <source>no_pm_no_video_request_descr</source>
        <translation>This space has no privacy manager to ask for access.</translation>
    </message>
    <message id="no_preset_support_descr">
        <source>no_preset_support_descr</source>
        <translation>This camera does not support presets.</translation>
    </message>
    <message id="no_preset_support_title">
        <source>no_preset_support_title</source>
        <translation>No presets</translation>
    </message>
    <message id="no_preview_available">
        <source>no_preview_available</source>
        <translation>No preview</translation>
    </message>
    <message id="no_preview_mjpeg">
        <source>no_preview_mjpeg</source>
        <translation>No preview for MJPEG cameras</translation>
    </message>
    <message id="no_privacy_manager_space">
        <source>no_privacy_manager_space</source>
        <translation>No privacy manager</translation>
    </message>
    <message id="no_privacy_manager_space_descr">
        <source>no_privacy_manager_space_descr</source>
        <translation>This space has no privacy manager.</translation>
    </message>
    <message id="no_results_by_name_channel_space">
        <source>no_results_by_name_channel_space</source>
        <translation>No camera or space of that name</translation>
    </message>
    <message id="no_results_found">
        <source>no_results_found</source>
        <translation>No results</translation>
    </message>
    <message id="no_space_camera_found_videowall">
        <source>no_space_camera_found_videowall</source>
        <translation>No space or camera found</translation>
    </message>
    <message id="normal_speed">
        <source>normal_speed</source>
        <translation>Normal</translation>
    </message>
    <message id="not_supported_by_camera_descr">
        <source>not_supported_by_camera_descr</source>
        <translation>Not supported by this camera</translation>
    </message>
    <message id="off">
        <source>off</source>
        <translation>Off</translation>
    </message>
    <message id="offline">
        <source>offline</source>
        <translation>Offline</translation>
    </message>
    <message id="offline_from_until_preview_desk">
        <source>offline_from_until_preview_desk</source>
        <translation>Offline from {0} until {1}</translation>
    </message>
    <message id="offline_now_preview_aos">
        <source>offline_now_preview_aos</source>
        <translation>Offline now</translation>
    </message>
    <message id="ok">
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message id="on">
        <source>on</source>
        <translation>On</translation>
    </message>
    <message id="only_name_search">
        <source>only_name_search</source>
        <translation>Search by name</translation>
    </message>
    <message id="pan_tilt_descr">
        <source>pan_tilt_descr</source>
        <translation>Drag on the picture to turn the camera.</translation>
    </message>
    <message id="pan_tilt_title">
        <source>pan_tilt_title</source>
        <translation>Pan and tilt</translation>
    </message>
    <message id="pan_tilt_wizard">
        <source>pan_tilt_wizard</source>
        <translation>Pan and tilt</translation>
    </message>
    <message id="pan_tilt_wizard_descr">
        <source>pan_tilt_wizard_descr</source>
        <translation>Drag on the picture to turn the camera.</translation>
    </message>
    <message id="permanent_access">
        <source>permanent_access</source>
        <translation>Permanent access</translation>
    </message>
    <message id="permission_archive">
        <source>permission_archive</source>
        <translation>Archive</translation>
    </message>
    <message id="permission_ptz">
        <source>permission_ptz</source>
        <translation>PTZ control</translation>
    </message>
    <message id="permission_sound">
        <source>permission_sound</source>
        <translation>Sound</translation>
    </message>
    <message id="permissions">
        <source>permissions</source>
        <translation>Permissions</translation>
    </message>
    <message id="phone_call_end">
        <source>phone_call_end</source>
        <translation>End call</translation>
    </message>
    <message id="phone_call_speaker">
        <source>phone_call_speaker</source>
        <translation>Speaker</translation>
    </message>
    <message id="playback_limit_exceeded">
        <source>playback_limit_exceeded</source>
        <translation>Too many videos playing</translation>
    </message>
    <message id="preset_number">
        <source>preset_number</source>
        <translation>Preset {0}</translation>
    </message>
    <message id="ptz_focus_descr">
        <source>ptz_focus_descr</source>
        <translation>Sharpen the picture by hand.</translation>
    </message>
    <message id="ptz_focus_title">
        <source>ptz_focus_title</source>
        <translation>Focus</translation>
    </message>
    <message id="ptz_mode_intro">
        <source>ptz_mode_intro</source>
        <translation>PTZ control</translation>
    </message>
    <message id="ptz_mode_intro_ptz_cam_descr">
        <source>ptz_mode_intro_ptz_cam_descr</source>
        <translation>Turn, tilt and zoom the camera from here.</translation>
    </message>
    <message id="ptz_mode_title">
        <source>ptz_mode_title</source>
        <translation>PTZ</translation>
    </message>
    <message id="ptz_presets_descr">
        <source>ptz_presets_descr</source>
        <translation>Return the camera to a saved position.</translation>
    </message>
    <message id="ptz_presets_title">
        <source>ptz_presets_title</source>
        <translation>Presets</translation>
    </message>
    <message id="ptz_presets_wizard">
        <source>ptz_presets_wizard</source>
        <translation>Presets</translation>
    </message>
    <message id="ptz_presets_wizard_descr">
        <source>ptz_presets_wizard_descr</source>
        <translation>Save positions and go back to them with one click.</translation>
    </message>
    <message id="ptz_zoom_descr">
        <source>ptz_zoom_descr</source>
        <translation>Zoom in and out.</translation>
    </message>
    <message id="ptz_zoom_title">
        <source>ptz_zoom_title</source>
        <translation>Zoom</translation>
    </message>
    <message id="redo">
        <source>redo</source>
        <translation>Redo</translation>
    </message>
    <message id="report_detection">
        <source>report_detection</source>
        <translation>Report a detection</translation>
    </message>
    <message id="report_detection_feedback">
        <source>report_detection_feedback</source>
        <translation>What was wrong?</translation>
    </message>
    <message id="report_detection_feedback_add">
        <source>report_detection_feedback_add</source>
        <translation>Add a comment</translation>
    </message>
    <message id="report_detection_feedback_add_hint">
        <source>report_detection_feedback_add_hint</source>
        <translation>Your comment</translation>
    </message>
    <message id="report_detection_object_desk">
        <source>report_detection_object_desk</source>
        <translation>Detected: {0}</translation>
    </message>
    <message id="report_detection_time_desk">
        <source>report_detection_time_desk</source>
        <translation>Detected at {0}</translation>
    </message>
    <message id="report_detection_title">
        <source>report_detection_title</source>
        <translation>Report a detection</translation>
    </message>
    <message id="report_motion_feedback">
        <source>report_motion_feedback</source>
        <translation>What was wrong?</translation>
    </message>
    <message id="report_motion_title">
        <source>report_motion_title</source>
        <translation>Report motion</translation>
    </message>
    <message id="request_permissions_camera_features">
        <source>request_permissions_camera_features</source>
        <translation>Request permissions for camera features</translation>
    </message>
    <message id="request_sent">
        <source>request_sent</source>
        <translation>Request sent</translation>
    </message>
    <message id="required_by_default">
        <source>required_by_default</source>
        <translation>Required</translation>
    </message>
    <message id="role_no_video_permissions">
        <source>role_no_video_permissions</source>
        <translation>Your role has no video access</translation>
    </message>
    <message id="role_no_video_permissions_descr">
        <source>role_no_video_permissions_descr</source>
        <translation>Ask the space's administrator for access.</translation>
    </message>
    <message id="rows">
        <source>rows</source>
        <translation>Rows</translation>
    </message>
    <message id="save">
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message id="save_changes">
        <source>save_changes</source>
        <translation>Save changes</translation>
    </message>
    <message id="save_new_layout">
        <source>save_new_layout</source>
        <translation>Save as a new layout</translation>
    </message>
    <message id="save_or_discard_changes_descr">
        <source>save_or_discard_changes_descr</source>
        <translation>Save the changes or discard them.</translation>
    </message>
    <message id="save_preset_position">
        <source>save_preset_position</source>
        <translation>Save position</translation>
    </message>
    <message id="scenario_detector_filter">
        <source>scenario_detector_filter</source>
        <translation>Scenario</translation>
    </message>
    <message id="search_camera_name">
        <source>search_camera_name</source>
        <translation>Camera name</translation>
    </message>
    <message id="search_for_cameras">
        <source>search_for_cameras</source>
        <translation>Search for cameras</translation>
    </message>
    <message id="search_for_cameras_descr">
        <source>search_for_cameras_descr</source>
        <translation>Enter a camera's name.</translation>
    </message>
    <message id="search_for_spaces">
        <source>search_for_spaces</source>
        <translation>Search for spaces</translation>
    </message>
    <message id="search_for_spaces_descr">
        <source>search_for_spaces_descr</source>
        <translation>Enter a space's name.</translation>
    </message>
    <message id="search_location">
        <source>search_location</source>
        <translation>Search</translation>
    </message>
    <message id="seconds">
        <source>seconds</source>
        <translation>Seconds</translation>
    </message>
    <message id="select_another_storage">
        <source>select_another_storage</source>
        <translation>Choose another folder</translation>
    </message>
    <message id="select_date_time">
        <source>select_date_time</source>
        <translation>Choose date and time</translation>
    </message>
    <message id="select_filter_descr">
        <source>select_filter_descr</source>
        <translation>Choose what to show</translation>
    </message>
    <message id="select_grid">
        <source>select_grid</source>
        <translation>Choose a grid</translation>
    </message>
    <message id="send_access_request">
        <source>send_access_request</source>
        <translation>Send access request</translation>
    </message>
    <message id="send_feedback">
        <source>send_feedback</source>
        <translation>Send feedback</translation>
    </message>
    <message id="send_feedback_success_title">
        <source>send_feedback_success_title</source>
        <translation>Thank you for your feedback</translation>
    </message>
    <message id="send_request">
        <source>send_request</source>
        <translation>Send request</translation>
    </message>
    <message id="settings">
        <source>settings</source>
        <translation>Settings</translation>
    </message>
    <message id="show_all_filter_live_view">
        <source>show_all_filter_live_view</source>
        <translation>Show all</translation>
    </message>
    <message id="show_hide_controls_button">
        <source>show_hide_controls_button</source>
        <translation>Show or hide controls</translation>
    </message>
    <message id="show_selected_filter_live_view">
        <source>show_selected_filter_live_view</source>
        <translation>Show selected</translation>
    </message>
    <message id="slideshow_template_name_hint">
        <source>slideshow_template_name_hint</source>
        <translation>Slideshow name</translation>
    </message>
    <message id="slideshow_title">
        <source>slideshow_title</source>
        <translation>Slideshow</translation>
    </message>
    <message id="sorting_by">
        <source>sorting_by</source>
        <translation>Sort by</translation>
    </message>
    <message id="sorting_by_group">
        <source>sorting_by_group</source>
        <translation>Group</translation>
    </message>
    <message id="sorting_by_NVR">
        <source>sorting_by_NVR</source>
        <translation>Recorder</translation>
    </message>
    <message id="sorting_by_room">
        <source>sorting_by_room</source>
        <translation>Room</translation>
    </message>
    <message id="sound_title">
        <source>sound_title</source>
        <translation>Sound</translation>
    </message>
    <message id="space_settings_access">
        <source>space_settings_access</source>
        <translation>Access</translation>
    </message>
    <message id="spaces_feature_enable">
        <source>spaces_feature_enable</source>
        <translation>Spaces</translation>
    </message>
    <message id="speaker_incoming_call">
        <source>speaker_incoming_call</source>
        <translation>Incoming call</translation>
    </message>
    <message id="spotlight_objects">
        <source>spotlight_objects</source>
        <translation>Highlight objects</translation>
    </message>
    <message id="standalone_cameras">
        <source>standalone_cameras</source>
        <translation>Cameras without a room</translation>
    </message>
    <message id="start">
        <source>start</source>
        <translation>Start</translation>
    </message>
    <message id="starting_from">
        <source>starting_from</source>
        <translation>Starting from</translation>
    </message>
    <message id="state_locked">
        <source>state_locked</source>
        <translation>Locked</translation>
    </message>
    <message id="state_open">
        <source>state_open</source>
        <translation>Open</translation>
    </message>
    <message id="stop">
        <source>stop</source>
        <translation>Stop</translation>
    </message>
    <message id="stream_paused_bat_saving">
        <source>stream_paused_bat_saving</source>
        <translation>Stream paused to save the battery</translation>
    </message>
    <message id="submit">
        <source>submit</source>
        <translation>Submit</translation>
    </message>
    <message id="switch_live_archive_button">
        <source>switch_live_archive_button</source>
        <translation>Live or archive</translation>
    </message>
    <message id="switching_speed">
        <source>switching_speed</source>
        <translation>Switching speed</translation>
    </message>
    <message id="switching_speed_descr">
        <source>switching_speed_descr</source>
        <translation>How long each slide shows</translation>
    </message>
    <message id="too_many_parallel_exports_descr">
        <source>too_many_parallel_exports_descr</source>
        <translation>Wait for an export to finish before starting another.</translation>
    </message>
    <message id="too_many_parallel_exports_title">
        <source>too_many_parallel_exports_title</source>
        <translation>Too many exports</translation>
    </message>
    <message id="uncheck_all">
        <source>uncheck_all</source>
        <translation>Clear selection</translation>
    </message>
    <message id="undo">
        <source>undo</source>
        <translation>Undo</translation>
    </message>
    <message id="unlatch_door">
        <source>unlatch_door</source>
        <translation>Unlatch door</translation>
    </message>
    <message id="unsaved_changes">
        <source>unsaved_changes</source>
        <translation>Unsaved changes</translation>
    </message>
    <message id="unsaved_layout_changes_video_wall">
        <source>unsaved_layout_changes_video_wall</source>
        <translation>The layout &quot;{0}&quot; has unsaved changes</translation>
    </message>
    <message id="valve_stuck_with_rights_descr_new">
        <source>valve_stuck_with_rights_descr_new</source>
        <translation>The valve is stuck. Check it on site.</translation>
    </message>
    <message id="vehicle_detector_filter">
        <source>vehicle_detector_filter</source>
        <translation>Vehicle</translation>
    </message>
    <message id="video_fragment_not_exist">
        <source>video_fragment_not_exist</source>
        <translation>The video fragment does not exist</translation>
    </message>
    <message id="video_fragment_not_exist_descr">
        <source>video_fragment_not_exist_descr</source>
        <translation>There is no recording for the chosen time.</translation>
    </message>
    <message id="video_fragment_not_found">
        <source>video_fragment_not_found</source>
        <translation>Video fragment not found</translation>
    </message>
    <message id="video_playback_speed">
        <source>video_playback_speed</source>
        <translation>Playback speed</translation>
    </message>
    <message id="video_wall_not_set_descr">
        <source>video_wall_not_set_descr</source>
        <translation>Make a layout and drag cameras onto its grid.</translation>
    </message>
    <message id="video_wall_not_set_title">
        <source>video_wall_not_set_title</source>
        <translation>The video wall is empty</translation>
    </message>
    <message id="video_widget_title">
        <source>video_widget_title</source>
        <translation>Video</translation>
    </message>
    <message id="videowall_template_eight">
        <source>videowall_template_eight</source>
        <translation>5 x 5</translation>
    </message>
    <message id="videowall_template_five">
        <source>videowall_template_five</source>
        <translation>4 x 4 with a large cell</translation>
    </message>
    <message id="videowall_template_four">
        <source>videowall_template_four</source>
        <translation>4 x 4</translation>
    </message>
    <message id="videowall_template_one">
        <source>videowall_template_one</source>
        <translation>1 x 1</translation>
    </message>
    <message id="videowall_template_seven">
        <source>videowall_template_seven</source>
        <translation>4 x 4 with a 3 x 3 cell</translation>
    </message>
    <message id="videowall_template_six">
        <source>videowall_template_six</source>
        <translation>3 x 3 with a large cell</translation>
    </message>
    <message id="videowall_template_three">
        <source>videowall_template_three</source>
        <translation>3 x 3</translation>
    </message>
    <message id="videowall_template_two">
        <source>videowall_template_two</source>
        <translation>2 x 2</translation>
    </message>
    <message id="view_camera_access_right">
        <source>view_camera_access_right</source>
        <translation>View cameras</translation>
    </message>
    <message id="wait_request_review">
        <source>wait_request_review</source>
        <translation>Wait for the space's administrator to review it.</translation>
    </message>
    <message id="wl_legal_disclaimer_one">
        <source>wl_legal_disclaimer_one</source>
        <translation>The video fragment is sent for review.</translation>
    </message>
    <message id="wl_legal_disclaimer_three">
        <source>wl_legal_disclaimer_three</source>
        <translation>You can withdraw your consent at any time.</translation>
    </message>
    <message id="wl_legal_disclaimer_two">
        <source>wl_legal_disclaimer_two</source>
        <translation>It is used only to improve detection.</translation>
    </message>
    <message id="yes">
        <source>yes</source>
        <translation>Yes</translation>
    </message>
    <message id="zoom_focus_descr">
        <source>zoom_focus_descr</source>
        <translation>Zoom and focus the camera.</translation>
    </message>
    <message id="zoom_focus_title">
        <source>zoom_focus_title</source>
        <translation>Zoom and focus</translation>
    </message>
    <message id="zoom_focus_wizard">
        <source>zoom_focus_wizard</source>
        <translation>Zoom and focus</translation>
    </message>
    <message id="zoom_focus_wizard_descr">
        <source>zoom_focus_wizard_descr</source>
        <translation>Zoom in and out, then sharpen the picture.</translation>
    </message>
</context>
</TS>
