/*
 * Lets an event list press a button through the reflected method; with an empty button handle the
 * call does nothing.
 */
#include "game/story/ButtonInvoker.h"

#include "engine/reflect/Registry.h"

void ButtonInvoker::OnClickInvokeButtton() {
  if (engine::Button* button = Button.Get()) button->Press();
}

void ButtonInvoker::Register(engine::reflect::Registry& r) {
  r.Component<ButtonInvoker>("ButtonInvoker")
      .Field("Button", &ButtonInvoker::Button)
      .Method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}
