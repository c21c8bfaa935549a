// Keeps Tab and Shift+Tab inside a dialog. Visibility is judged from styles rather than
// layout so that the rule is the same in every engine.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";

const CANDIDATES = "button, a[href], input, select, textarea, [tabindex]";

function isVisible(el: HTMLElement): boolean {
  for (let node: HTMLElement | null = el; node; node = node.parentElement) {
    if (node.hidden) return false;
    const style = getComputedStyle(node);
    if (style.display === "none" || style.visibility === "hidden") return false;
  }
  return true;
}

export function focusableWithin(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(CANDIDATES)).filter((el) => {
    if ((el instanceof HTMLButtonElement || el instanceof HTMLInputElement) && el.disabled) return false;
    if (el.getAttribute("tabindex") === "-1") return false;
    if (el instanceof HTMLAnchorElement && !el.hasAttribute("href") && !el.hasAttribute("tabindex"))
      return false;
    return isVisible(el);
  });
}

/** Handles a Tab key inside root; returns true when it moved the focus itself. */
export function trapTab(root: HTMLElement, event: KeyboardEvent | ReactKeyboardEvent): boolean {
  if (event.key !== "Tab") return false;
  const items = focusableWithin(root);
  if (items.length === 0) return false;
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  if (event.shiftKey && (active === first || !root.contains(active))) {
    event.preventDefault();
    last.focus();
    return true;
  }
  if (!event.shiftKey && (active === last || !root.contains(active))) {
    event.preventDefault();
    first.focus();
    return true;
  }
  return false;
}
