/*
 * Builds the constant instruction table at compile time from the readable row list kRows, together
 * with a hash index over it. buildTable copies each row's text into a fixed, NUL-padded entry. It
 * resolves the row's sharesHandlerOf name to the owning row's position through rowIndex, then
 * closes the table with the "END" row. The accessors split an entry's text on "|" through barField
 * to give its name, flag, parameter count and group. findInstruction answers through
 * instruction_hash::kTable and has to agree with findInstructionLinear. instruction_table.cpp
 * checks row form, alias resolution and name uniqueness with static assertions built on these same
 * functions.
 */
#pragma once
// The instruction table: every instruction a brain may call, as constant program data.
//
// Each row holds the entry text "flag|name|count|group|" exactly as the keyword list carries
// it, and the handler the instruction calls. A handler is identified by the position of the
// row that owns it; an alias names the row whose handler it shares, so aliases can never drift
// apart. The table ends with one row whose text is "END": readers stop at the first row whose
// second character is not "|", never at a count.
//
// Flag and group are carried along unchanged; nothing in the engine reads them.

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn {

// Must equal the number of rows in kRows, because buildTable reads exactly this many rows and
// instruction_table.cpp asserts that the two match. InstructionTable holds one more entry for the
// closing row.
inline constexpr int kInstructionCount = 474;
// Counts the terminating NUL, so an entry text holds at most 31 characters.
inline constexpr int kInstructionTextBytes = 32;
// The longest name findInstruction will look up. The well-formedness check in
// instruction_table.cpp rejects any row whose name is longer.
inline constexpr int kMaxInstructionName = 24;
// The count field of an entry is a single digit from '0' to this value. compileCall sizes its
// argument array by it.
inline constexpr int kMaxInstructionParameters = 5;

// Position of the row that owns a handler.
using HandlerId = uint16_t;
// The handler stored for the "END" row and for an alias whose target name matches no row.
inline constexpr HandlerId kNoHandler = 0xFFFF;

// A fixed-size, plain entry, so the whole table can be built and held as constant data.
struct InstructionEntry {
  // makeEntry copies at most 31 characters, so the last byte is always NUL and entryText stops at
  // or before it.
  char text[kInstructionTextBytes];  // NUL-terminated, NUL-padded
  HandlerId handler;
};

using InstructionTable = std::array<InstructionEntry, kInstructionCount + 1>;

namespace instruction_rows {

// One instruction as written in the source list, before it becomes an InstructionEntry.
struct Row {
  std::string_view text;
  // Compared against the name field of each row's text. For example, the "absolute_value" row
  // names "abs" here.
  std::string_view sharesHandlerOf = {};  // empty: the row owns its handler
};

// Grouped by subject for reading; the order has no meaning to the engine.
inline constexpr Row kRows[] = {
    // Arithmetic, lookup tables and random numbers (17)
    {"1|absolute_value|1|0|", "abs"},
    {"1|abs|1|0|"},
    {"1|between|3|0|"},
    {"1|divide|2|1|"},
    {"1|factor_512|2|1|"},
    {"1|interpolate|5|1|"},
    {"1|limit|3|1|"},
    {"1|multiply|2|1|"},
    {"1|subtract|2|1|"},
    {"1|sum|2|1|"},
    {"1|wrap|3|1|"},
    {"1|atan_512|1|1|"},
    {"1|cos_512|1|1|"},
    {"1|random|2|1|"},
    {"1|sin_512|1|1|"},
    {"1|sqrt_512|1|1|"},
    {"1|tan_512|1|1|"},
    // Position and rotation (33)
    {"0|child_pos|5|0|"},
    {"0|child_rot|5|0|"},
    {"0|join|2|0|"},
    {"0|position_copy|2|1|"},
    {"1|position_x|1|1|"},
    {"1|position_y|1|1|"},
    {"1|position_z|1|1|"},
    {"0|position_x_add|2|1|"},
    {"0|position_y_add|2|1|"},
    {"0|position_z_add|2|1|"},
    {"0|position_x_set|2|1|"},
    {"0|position_y_set|2|1|"},
    {"0|position_z_set|2|1|"},
    {"0|random_position_xz|5|1|"},
    {"0|rotation_copy|2|1|"},
    {"1|rotation_x|1|1|"},
    {"1|rotation_y|1|1|"},
    {"1|rotation_z|1|1|"},
    {"0|rotation_x_add|2|1|"},
    {"0|rotation_y_add|2|1|"},
    {"0|rotation_z_add|2|1|"},
    {"0|rotation_x_set|2|1|"},
    {"0|rotation_y_set|2|1|"},
    {"0|rotation_z_set|2|1|"},
    {"0|rotation_axis_set|4|0|"},
    {"0|rotation_axis_add|4|0|"},
    {"0|orientation_set|1|0|"},
    {"0|local_axis|3|0|"},
    {"0|join_pos|2|0|"},
    {"0|position_set|4|0|"},
    {"0|rotation_angle|2|0|"},
    {"0|rotation_axis|1|0|"},
    {"0|position|3|0|"},
    // Velocity, speed, spin and forces (67)
    {"0|attract|3|0|"},
    {"0|attract_xz|3|0|"},
    {"0|boing_x|1|0|"},
    {"0|boing_y|1|0|"},
    {"0|boing_z|1|0|"},
    {"0|drag|2|1|"},
    {"0|drag_xz|2|1|"},
    {"0|drag_y|2|1|"},
    {"0|follow|5|1|"},
    {"0|friction|2|1|"},
    {"0|friction_xz|2|1|"},
    {"0|friction_y|2|1|"},
    {"0|gravity|4|1|"},
    {"0|lift|3|1|"},
    {"0|rebound_x|1|1|", "boing_x"},
    {"0|rebound_y|1|1|", "boing_y"},
    {"0|rebound_z|1|1|", "boing_z"},
    {"1|speed|1|1|"},
    {"1|speed_lz|1|1|"},
    {"0|speed_set|2|1|"},
    {"1|speed_xz|1|1|"},
    {"0|speed_xz_set|2|1|"},
    {"0|spin_copy|2|1|"},
    {"0|spin_update|1|1|"},
    {"1|spin_x|1|1|"},
    {"1|spin_y|1|1|"},
    {"1|spin_z|1|1|"},
    {"0|spin_x_add|2|1|"},
    {"0|spin_y_add|2|1|"},
    {"0|spin_z_add|2|1|"},
    {"0|spin_x_set|2|1|"},
    {"0|spin_y_set|2|1|"},
    {"0|spin_z_set|2|1|"},
    {"0|steer|3|1|"},
    {"1|steer_angle_to|3|1|"},
    {"0|thrust|2|1|"},
    {"0|thrust_xz|2|1|"},
    {"1|velocity|1|1|"},
    {"1|velocity_xz|1|1|"},
    {"0|velocity_copy|2|1|"},
    {"0|velocity_set|2|1|", "speed_set"},
    {"0|velocity_set_xz|2|1|", "speed_xz_set"},
    {"1|velocity_x|1|1|"},
    {"1|velocity_y|1|1|"},
    {"1|velocity_z|1|1|"},
    {"0|velocity_x_add|2|1|"},
    {"0|velocity_y_add|2|1|"},
    {"0|velocity_z_add|2|1|"},
    {"0|velocity_x_set|2|1|"},
    {"0|velocity_y_set|2|1|"},
    {"0|velocity_z_set|2|1|"},
    {"0|velocity_update|1|1|"},
    {"0|attract_point|5|1|"},
    {"0|attract_xr|3|1|"},
    {"0|attract_y|3|1|"},
    {"0|attract_yr|3|1|"},
    {"0|attract_zr|3|1|"},
    {"0|friction_xr|2|1|"},
    {"0|friction_yr|2|1|"},
    {"0|friction_zr|2|1|"},
    {"0|orient_straight|3|1|"},
    {"0|orient_forward|5|1|"},
    {"0|oscillate|3|1|"},
    {"0|rebound|2|0|"},
    {"0|rebound_yr|2|0|"},
    {"0|rebound_yr_factor|1|0|"},
    {"0|speed_xz_limit|2|0|"},
    // Ground, boundary, collisions and volumes (38)
    {"1|above_ground_level|1|0|"},
    {"1|agl|1|0|", "above_ground_level"},
    {"1|aglevel|1|0|", "above_ground_level"},
    {"1|collision|2|0|"},
    {"0|collisions_off|1|0|"},
    {"0|collisions_on|1|0|"},
    {"1|collision_color|1|0|"},
    {"1|collision_list|3|0|"},
    {"1|collision_map|2|0|"},
    {"1|collision_map_set|3|0|"},
    {"1|collision_range|3|0|"},
    {"1|ground_level|1|1|"},
    {"1|ground_slope|1|1|"},
    {"1|inside_area_xz|5|1|"},
    {"1|inside_volume|1|1|"},
    {"0|over_ground|2|1|"},
    {"0|over_ground_g|3|1|"},
    {"1|bottom|1|1|"},
    {"0|boundary_rebound|2|1|"},
    {"0|ground_set|1|1|"},
    {"1|ground_color|1|1|"},
    {"0|ground_color_rebound|2|1|", "boundary_rebound"},
    {"0|over_ground_slope|3|1|"},
    {"1|radius|1|1|"},
    {"1|radius_max|1|1|"},
    {"0|volume_rebound|4|1|"},
    {"0|volume_slide|5|1|"},
    {"0|volume_set|1|1|"},
    {"0|box_collisions_off|1|0|"},
    {"0|box_collisions_on|1|0|"},
    {"0|collision_check|2|0|"},
    {"0|h_poly_collision|3|0|"},
    {"0|h_cpoint_x|1|0|"},
    {"0|h_cpoint_y|1|0|"},
    {"0|h_cpoint_z|1|0|"},
    {"0|h_cnormal_x|1|0|"},
    {"0|h_cnormal_y|1|0|"},
    {"0|h_cnormal_z|1|0|"},
    // Element state, relations and bookkeeping (54)
    {"1|angle|2|0|"},
    {"0|credits_add|2|0|"},
    {"0|credits_set|2|0|"},
    {"1|credits|1|0|"},
    {"1|dimension_abs|2|1|"},
    {"1|direction_xz|2|1|"},
    {"1|distance_xz|2|1|"},
    {"1|distance|2|1|"},
    {"1|element_index|2|1|"},
    {"1|every_tics|2|1|"},
    {"1|first_element|0|1|"},
    {"0|flash|1|1|"},
    {"1|hide|1|0|"},
    {"1|last_element|0|1|"},
    {"1|local|2|1|"},
    {"1|local_set|3|1|"},
    {"0|off|1|1|"},
    {"0|on|1|1|"},
    {"1|on_list|3|1|"},
    {"1|on_range|2|1|"},
    {"0|pocket_add|3|1|"},
    {"0|pocket_set|3|1|"},
    {"1|pocket|2|1|"},
    {"0|resume|0|1|"},
    {"0|resume_x|1|1|"},
    {"0|save|0|1|"},
    {"0|save_x|1|1|"},
    {"0|score_add|2|1|", "credits_add"},
    {"0|score_set|2|1|", "credits_set"},
    {"1|score|1|1|", "credits"},
    {"1|show|1|1|"},
    {"0|signal_reset|2|1|"},
    {"0|signal_set|2|1|"},
    {"1|signal|2|1|"},
    {"1|sight|4|1|"},
    {"0|state_reset|2|1|"},
    {"0|state_set|2|1|"},
    {"1|state|2|1|"},
    {"1|status|1|1|"},
    {"1|timer|1|1|"},
    {"0|timer_set|2|1|"},
    {"0|translucent|2|1|"},
    {"0|type|1|1|"},
    {"0|element_id_set|2|1|"},
    {"1|element_id|1|1|"},
    {"1|execute|1|1|"},
    {"1|nearest_element|2|1|"},
    {"1|random_element|1|1|"},
    {"1|register|2|1|"},
    {"1|register_set|3|1|"},
    {"0|disable|1|0|"},
    {"0|enable|1|0|"},
    {"0|element|1|0|"},
    {"0|element_find|4|0|"},
    // Globals (6)
    {"1|global|1|1|"},
    {"0|global_add|2|1|"},
    {"0|global_set|2|1|"},
    {"0|globals_sort|2|1|"},
    {"0|globals_save|3|0|"},
    {"0|globals_load|3|0|"},
    // Animation, visuals, sprites, lights, camera, fog and rendering (113)
    {"0|3dbg_color_set|3|1|"},
    {"0|animate|4|0|"},
    {"1|animation_frame|1|0|"},
    {"0|animation_frame_set|2|0|"},
    {"1|background_color|1|0|"},
    {"1|camera_fov|1|0|"},
    {"1|camera_fov_set|2|0|"},
    {"0|counter_picked|1|0|"},
    {"0|flat_scale_set|3|1|"},
    {"0|flat_scale_x|1|1|"},
    {"0|flat_scale_y|1|1|"},
    {"0|frame_refresh|1|1|"},
    {"0|frame_refresh_all|0|1|"},
    {"1|last_animation_frame|1|1|"},
    {"0|light_color_set|4|1|"},
    {"0|light_color_red|1|1|"},
    {"0|light_color_green|1|1|"},
    {"0|light_color_blue|1|1|"},
    {"1|light_intensity_set|2|1|"},
    {"0|light_intensity|1|1|"},
    {"0|scale_set|4|1|"},
    {"0|scale_x|1|1|", "flat_scale_x"},
    {"0|scale_y|1|1|", "flat_scale_y"},
    {"0|scale_z|1|1|"},
    {"0|sprite_3d_pos|5|1|"},
    {"0|sprite_clip_set|5|1|"},
    {"0|sprite_clip_x1|1|1|"},
    {"0|sprite_clip_x2|1|1|"},
    {"0|sprite_clip_y1|1|1|"},
    {"0|sprite_clip_y2|1|1|"},
    {"0|sprite_picked|1|1|"},
    {"0|visual_color_set|4|1|"},
    {"0|visual_rgba_set|5|1|"},
    {"0|visual_picked|1|1|"},
    {"1|visual_picked_get|0|1|"},
    {"1|visual_picked_get_ex|1|1|"},
    {"1|visual_ray|2|1|"},
    {"0|clip_distance|0|1|"},
    {"0|fog_set|2|1|"},
    {"0|fog_start|0|1|"},
    {"0|fog_end|0|1|"},
    {"0|fog_color_set|3|1|"},
    {"1|sprite_dim_x|1|1|"},
    {"1|sprite_dim_y|1|1|"},
    {"0|h_part_show|2|0|"},
    {"0|h_animation_speed|1|0|"},
    {"0|h_animation_speed_set|2|0|"},
    {"0|h_animation_tick|1|0|"},
    {"0|h_animation_tick_set|2|0|"},
    {"0|h_animation_range_set|3|0|"},
    {"0|h_animation_range_start|1|0|"},
    {"0|h_animation_range_end|1|0|"},
    {"0|display_mode|0|0|"},
    {"0|display_mode_set|1|0|"},
    {"0|max_framerate|0|0|"},
    {"0|max_framerate_set|1|0|"},
    {"0|h_part_set|5|0|"},
    {"0|h_cpart1_set|5|0|"},
    {"0|h_cpart2_set|5|0|"},
    {"0|vertex_uv_add|5|0|"},
    {"0|vertex_uv_set|4|0|"},
    {"0|env_map_update|1|0|"},
    {"0|make_flat|1|0|"},
    {"0|normals_optimize|1|0|"},
    {"0|rendering_optimize|1|0|"},
    {"0|vertices|1|0|"},
    {"0|vertex_u|2|0|"},
    {"0|vertex_v|2|0|"},
    {"0|flats_priority_set|1|0|"},
    {"0|shadow_add|2|0|"},
    {"0|shadow_location_set|3|0|"},
    {"0|shadow_orientation_set|3|0|"},
    {"0|color_set|3|0|"},
    {"0|print_num|5|0|"},
    {"0|x_clone|2|0|"},
    {"0|x_kill|1|0|"},
    {"0|x_picked|1|0|"},
    {"0|x_pick_pt|1|0|"},
    {"0|x_element_get|5|0|"},
    {"0|vertex_pos_set|5|0|"},
    {"0|vertex_pos_add|5|0|"},
    {"0|vertex_pos|3|0|"},
    {"0|x_load|2|0|"},
    {"0|sort_mode_set|1|0|"},
    {"0|h_sort_mode_set|2|0|"},
    {"0|poly_sort_mode_set|1|0|"},
    {"0|antialias_set|1|0|"},
    {"0|v_shadow_create|1|0|"},
    {"0|v_shadow_factor|2|0|"},
    {"0|v_shadow_delete|0|0|"},
    {"0|v_shadow_set|5|0|"},
    {"0|v_shadow_volume_add|3|0|"},
    {"0|v_shadow_volume_reset|0|0|"},
    {"0|v_shadow_update|1|0|"},
    {"0|material_set|5|0|"},
    {"0|material_apply|1|0|"},
    {"0|render|0|0|"},
    {"0|reset|0|0|"},
    {"0|dithering_set|1|0|"},
    {"0|specular_set|1|0|"},
    {"0|fogeffect_set|1|0|"},
    {"0|background3d_set|1|0|"},
    {"0|rendering_device_set|1|0|"},
    {"0|clear|0|0|"},
    {"0|font_set|4|0|"},
    {"0|bmp_show|1|0|"},
    {"0|vertices_get|3|0|"},
    {"0|vertices_set|3|0|"},
    {"0|normals|0|0|"},
    {"0|normals_get|3|0|"},
    {"0|normals_set|3|0|"},
    {"0|zbuffer_mode_set|2|0|"},
    {"0|state_change_optimize|1|0|"},
    // Tracks, splines and races (28)
    {"0|track|2|1|"},
    {"0|track_play|2|1|"},
    {"0|track_play_loop|2|1|"},
    {"0|track_play_back|2|1|"},
    {"0|track_play_reset|2|1|"},
    {"0|track_yr|2|1|"},
    {"0|track_record|1|1|"},
    {"0|spline_key_add|3|1|"},
    {"0|spline_key_set|5|1|"},
    {"0|spline_key_remove|2|1|"},
    {"0|spline|4|1|"},
    {"0|spline_pos_x|3|1|"},
    {"0|spline_pos_y|3|1|"},
    {"0|spline_pos_z|3|1|"},
    {"0|track_record_reset|0|1|"},
    {"0|race_lap|1|0|"},
    {"0|race_lap_set|2|0|"},
    {"0|race_next_checkpoint|1|0|"},
    {"0|race_next_checkpoint_set|2|0|"},
    {"0|race_on|1|0|"},
    {"0|race_off|1|0|"},
    {"0|race_position|1|0|"},
    {"0|checkpoint|2|0|"},
    {"0|checkpoint_add|4|0|"},
    {"0|checkpoint_reset|0|0|"},
    {"0|checkpoint_height_set|2|0|"},
    {"0|track_smooth|3|0|"},
    {"0|track_yr_smooth|3|0|"},
    // Input devices (34)
    {"1|any_input|0|0|"},
    {"1|joy_b|1|1|"},
    {"1|joy1_b|1|1|", "joy_b"},
    {"1|joy1_x|2|1|"},
    {"1|joy1_y|2|1|"},
    {"1|joy2_b|1|1|"},
    {"1|joy2_x|2|1|"},
    {"1|joy2_y|2|1|"},
    {"1|keyboard|1|1|"},
    {"1|scancode|0|0|"},
    {"0|mouse_on|0|1|"},
    {"0|mouse_off|0|1|"},
    {"0|mouse_set|2|1|"},
    {"1|mouse_x|0|1|"},
    {"1|mouse_y|0|1|"},
    {"1|mouse_click|0|1|"},
    {"0|joy1_z|2|1|"},
    {"0|joy2_z|2|1|"},
    {"0|joy1_xr|0|1|"},
    {"0|joy1_yr|0|1|"},
    {"0|joy1_zr|0|1|"},
    {"0|joy2_xr|0|1|"},
    {"0|joy2_yr|0|1|"},
    {"0|joy2_zr|0|1|"},
    {"0|joy1_dir1|0|1|"},
    {"0|joy1_dir2|0|1|"},
    {"0|joy1_dir3|0|1|"},
    {"0|joy1_dir4|0|1|"},
    {"0|joy2_dir1|0|1|"},
    {"0|joy2_dir2|0|1|"},
    {"0|joy2_dir3|0|1|"},
    {"0|joy2_dir4|0|1|"},
    {"0|input_process|0|0|"},
    {"0|mouse_wheel|0|0|"},
    // Sound (12)
    {"0|play_sound|1|1|"},
    {"0|samplerate_set|2|1|"},
    {"0|sound_mode_set|2|1|"},
    {"0|sound_rate_set|2|1|", "samplerate_set"},
    {"1|sound_status|1|1|"},
    {"0|stop_sound|1|1|"},
    {"0|stop_sound_system|0|1|"},
    {"0|restart_sound_system|0|1|"},
    {"0|hearer|1|1|"},
    {"0|listener|1|1|", "hearer"},
    {"0|sound_set|1|0|"},
    {"0|sound_mixing_set|1|0|"},
    // Strings, arrays and dialogs (33)
    {"0|a_create|1|0|"},
    {"0|a_kill|1|0|"},
    {"0|a|2|0|"},
    {"0|a2|4|0|"},
    {"0|a_set|3|0|"},
    {"0|a2_set|5|0|"},
    {"0|a_byte|2|0|"},
    {"0|a_byte_set|3|0|"},
    {"0|a_word|2|0|"},
    {"0|a_word_set|3|0|"},
    {"0|a_dword|2|0|"},
    {"0|a_dword_set|3|0|"},
    {"0|a_size|1|0|"},
    {"0|a_load|1|0|"},
    {"0|a_save|2|0|"},
    {"0|str_create|1|0|"},
    {"0|str_kill|1|0|", "a_kill"},
    {"0|print|4|0|"},
    {"0|str_copy|4|0|"},
    {"0|str_add|2|0|"},
    {"0|str_comp|3|0|"},
    {"0|str_len|1|0|"},
    {"0|input_box|3|0|"},
    {"0|msg_box|4|0|"},
    {"0|list_box|5|0|"},
    {"0|file_box|3|0|"},
    {"0|str_input|1|0|"},
    {"0|str_input_set|1|0|"},
    {"0|str_chr|2|0|"},
    {"0|str_num|3|0|"},
    {"0|str_val|1|0|"},
    {"0|a_interpolate|5|0|"},
    {"0|a_copy|5|0|"},
    // Program, tasks, files, ports and system (29)
    {"1|debug|1|1|"},
    {"0|exemode|1|0|"},
    {"0|exit|1|0|"},
    {"0|any_input_exit|1|0|"},
    {"0|par_count|0|0|"},
    {"0|par_get|1|0|"},
    {"0|pause|0|1|"},
    {"0|play_set|5|1|"},
    {"0|stop_task|0|1|"},
    {"0|year|0|1|"},
    {"0|month|0|1|"},
    {"0|day|0|1|"},
    {"0|hour|0|1|"},
    {"0|minute|0|1|"},
    {"0|second|0|1|"},
    {"0|output_b|2|1|"},
    {"0|output_w|2|1|"},
    {"0|output_d|2|1|"},
    {"0|input_b|1|1|"},
    {"0|input_w|1|1|"},
    {"0|input_d|1|1|"},
    {"0|play_task_status|0|1|"},
    {"0|push|1|1|"},
    {"0|pop|1|1|"},
    {"0|run|1|0|"},
    {"0|run_task|1|0|"},
    {"0|play|1|0|"},
    {"0|play_task|1|0|"},
    {"0|file_exists|1|0|"},
    // Network (10)
    {"0|machine_number_set|1|0|"},
    {"0|machine_number|0|0|"},
    {"0|machine_status|1|0|"},
    {"0|network_mismatch|0|0|"},
    {"0|network_mode|0|0|"},
    {"0|machine_element_find|4|0|"},
    {"0|machine_element|1|0|"},
    {"0|host|0|0|"},
    {"0|str_send|2|0|"},
    {"0|str_poll|2|0|"},
};

// Returns the position of the first row whose name field equals name, or -1 if no row matches.
// substr(2) skips the one-character flag and its bar, so for "1|abs|1|0|" t is "abs|1|0|" and the
// name compared is "abs".
constexpr int rowIndex(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
    std::string_view t = kRows[i].text.substr(2);
    if (t.substr(0, t.find('|')) == name) return i;
  }
  // A -1 here makes buildTable store kNoHandler for the alias.
  return -1;
}

constexpr InstructionEntry makeEntry(std::string_view text, HandlerId handler) {
  // Value-initialised, so every byte after the copied text is NUL, which entryText and
  // isInstructionEntry rely on.
  InstructionEntry e{};
  // The condition i + 1 < kInstructionTextBytes stops after 31 characters, so longer text is cut
  // without notice and the final NUL is kept.
  for (size_t i = 0; i < text.size() && i + 1 < kInstructionTextBytes; ++i) e.text[i] = text[i];
  e.handler = handler;
  return e;
}

// Row i of kRows becomes entry i, so an instruction's index equals its position in kRows.
constexpr InstructionTable buildTable() {
  InstructionTable table{};
  for (int i = 0; i < kInstructionCount; ++i) {
    const Row& r = kRows[i];
    // A row that owns its handler gets its own position. An alias gets the position of the row it
    // names. For example, "absolute_value" is row 0 and names "abs", which is row 1, so entry 0
    // gets handler 1 and row 1 also gets 1. An alias that names another alias receives that
    // alias's position, which tableIsSound rejects because that row does not own itself.
    int owner = r.sharesHandlerOf.empty() ? i : rowIndex(r.sharesHandlerOf);
    table[i] = makeEntry(r.text, static_cast<HandlerId>(owner < 0 ? kNoHandler : owner));
  }
  // The closing row: its second character 'N' is not "|", and that ends every scan over the table.
  table[kInstructionCount] = makeEntry("END", kNoHandler);
  return table;
}

}  // namespace instruction_rows

// Filled during constant evaluation, so no code runs at startup to build it.
inline constexpr InstructionTable kInstructionTable = instruction_rows::buildTable();

// The entry text up to its NUL.
constexpr std::string_view entryText(const InstructionEntry& e) {
  // Bounded by the buffer size, so even a text with no NUL still ends.
  size_t n = 0;
  while (n < kInstructionTextBytes && e.text[n] != '\0') ++n;
  return {e.text, n};
}

// True for a real instruction row; false for the closing "END" row.
constexpr bool isInstructionEntry(const InstructionEntry& e) { return e.text[0] != '\0' && e.text[1] == '|'; }

// Field n (from 1) of a "|"-separated text; empty when there are fewer fields.
constexpr std::string_view barField(std::string_view text, int n) {
  // Skips n - 1 bars. For "1|divide|2|1|", n = 2 gives "divide" and n = 3 gives "2". n = 5 gives
  // the empty text after the last bar, and n = 6 gives an empty view because there is no fifth
  // bar.
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
  size_t end = text.find('|', start);
  // The last field runs to the end of the text when no bar follows it.
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// index must name an instruction row. For the "END" row the second field is empty.
constexpr std::string_view instructionName(int index) {
  return barField(entryText(kInstructionTable[index]), 2);
}
// Reads the digit straight from the first character: '1' gives 1.
constexpr int instructionFlag(int index) { return kInstructionTable[index].text[0] - '0'; }
// Only the first character of the count field is read, which is enough because instruction rows
// carry one digit there: "2" gives 2. The index must not be that of the "END" row.
constexpr int instructionParameterCount(int index) {
  return barField(entryText(kInstructionTable[index]), 3)[0] - '0';
}
// The group field is also a single digit, 0 or 1, in instruction rows.
constexpr int instructionGroup(int index) {
  return barField(entryText(kInstructionTable[index]), 4)[0] - '0';
}
// For an alias this is the owner's position, not index itself.
constexpr HandlerId instructionHandler(int index) { return kInstructionTable[index].handler; }

// Number of instruction rows, found the way every reader finds it: up to the first row whose
// second character is not "|".
constexpr int countInstructionEntries(const InstructionTable& table) {
  // Also bounded by the table's size, so a table with no closing row stops at its end.
  int n = 0;
  while (n < static_cast<int>(table.size()) && isInstructionEntry(table[n])) ++n;
  return n;
}

// Index of the instruction with exactly this name, or -1. The reference lookup: a plain scan.
constexpr int findInstructionLinear(std::string_view name) {
  // The only bound is the closing "END" row, where isInstructionEntry turns false.
  for (int i = 0; isInstructionEntry(kInstructionTable[i]); ++i) {
    if (instructionName(i) == name) return i;
  }
  return -1;
}

namespace instruction_hash {

// Open addressing over a power of two well above the instruction count keeps probe chains
// short; slots hold index + 1 so that zero means empty.
inline constexpr uint32_t kSlots = 1024;
// The table is at most half full, so every probe chain reaches an empty slot and both build and
// findInstruction always end.
static_assert(kSlots >= 2 * kInstructionCount);

// Mixes each byte into a 32-bit state by xor, then multiplication. The unsigned arithmetic wraps
// modulo 2^32 without undefined behaviour.
constexpr uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Going through uint8_t makes bytes above 127 hash the same whether char is signed or not.
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// slots holds row index + 1 for each occupied slot and 0 for an empty one.
struct Table {
  // Value-initialised to zero, so every slot starts empty.
  std::array<uint16_t, kSlots> slots{};
  bool namesUnique = true;  // a second row of the same name meets the first in its probe chain
};

constexpr Table build() {
  Table t;
  for (int i = 0; i < kInstructionCount; ++i) {
    std::string_view name = instructionName(i);
    // Masking with kSlots - 1 works as a modulo because kSlots is a power of two.
    uint32_t s = nameHash(name) & (kSlots - 1);
    // Linear probing: each occupied slot sends the row on to the next slot, wrapping from 1023
    // back to 0.
    while (t.slots[s] != 0) {
      // A repeated name hashes to the same start slot, so its probe walks past the earlier row's
      // slot and clears the flag. It still gets a slot of its own, but findInstruction meets the
      // earlier row first.
      if (instructionName(t.slots[s] - 1) == name) t.namesUnique = false;
      s = (s + 1) & (kSlots - 1);
    }
    // Storing i + 1 keeps row 0 apart from an empty slot. The largest value, kInstructionCount,
    // fits in uint16_t.
    t.slots[s] = static_cast<uint16_t>(i + 1);
  }
  return t;
}

// Built during constant evaluation. instruction_table.cpp asserts its namesUnique flag.
inline constexpr Table kTable = build();

}  // namespace instruction_hash

// The same answer as findInstructionLinear, through a hash table built at compile time.
constexpr int findInstruction(std::string_view name) {
  using namespace instruction_hash;
  // An empty name, or one longer than any well-formed row name, cannot match, so the lookup stops
  // before hashing.
  if (name.empty() || name.size() > kMaxInstructionName) return -1;
  uint32_t s = nameHash(name) & (kSlots - 1);
  // Follows the same probe sequence as build, so a stored name is always found before the first
  // empty slot. Reaching an empty slot means the name is absent.
  while (kTable.slots[s] != 0) {
    int i = kTable.slots[s] - 1;
    // Compares the full name, because different names can share a start slot or a probe chain.
    if (instructionName(i) == name) return i;
    s = (s + 1) & (kSlots - 1);
  }
  return -1;
}

}  // namespace quarn
