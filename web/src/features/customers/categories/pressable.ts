import type { KeyboardEvent } from "react";

/** A clickable element that is not a button, made operable by keyboard as a button is. */
export function pressable(onPress: () => void, role = "button") {
  return {
    role,
    tabIndex: 0,
    onClick: onPress,
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        onPress();
      }
    },
  };
}
