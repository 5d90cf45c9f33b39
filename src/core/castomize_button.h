// castomize_button: a touch button whose behaviour lies in handler fields that the creating
// code fills in; where a field holds nothing the default runs. Handlers run as the button.
#pragma once

#include "core/mt_obj.h"
#include "runtime/kernel/handler.h"

class castomize_button : public mtObj {
    RT_OBJECT(castomize_button, mtObj)
public:
    using handler = rt::Handler<castomize_button>;

    double scale = 1;       // extra scale of the standard drawing
    double draw_scale = 1;  // press feedback, eased every frame
    handler step_handler, destroy_handler, draw_handler, draw_gui_handler;
    handler left_pressed_handler, left_released_handler;
    handler back_key_handler;  // kept for the owner; the button never calls it
    handler async_social_handler, async_dialog_handler;
    bool draw_in_gui = false;
    bool is_locked_button = false;  // no shrink while pressed
    bool global_released = false;   // the release handler hears every release of its finger

    static void declare_fields(rt::Fields<castomize_button>& f);

    void on_step() override;
    void on_touch_pressed() override;
    void on_touch_released() override;
    void on_draw() override;
    void on_gui_draw() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_destroy() override;
    void on_room_end() override;

    void standard_draw();
    // The reply being handled, for the asynchronous handlers.
    const rt::Value& async_reply() const { return *reply_; }

private:
    const rt::Value* reply_ = &none_;
    static inline const rt::Value none_{};
};
