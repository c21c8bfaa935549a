import type { KeyboardEvent, ReactNode } from "react";
import { Check } from "lucide-react";
import { markMatch } from "./pickerList";

function Marked({ text, search }: { text: string; search: string }): ReactNode {
  const { before, match, after } = markMatch(text, search);
  if (!match) return text;
  return (
    <>
      {before}
      <mark className="langpicker__mark">{match}</mark>
      {after}
    </>
  );
}

export interface LanguageOptionProps {
  id: string;
  flag: string;
  primary: string;
  secondary: string;
  search: string;
  selected: boolean;
  highlighted: boolean;
  rightToLeft: boolean;
  onChoose: () => void;
}

/** One entry of the picker's list box; acts on click, Enter and Space. */
export function LanguageOption(props: LanguageOptionProps) {
  const { id, flag, primary, secondary, search, selected, highlighted, rightToLeft, onChoose } = props;
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onChoose();
    }
  };
  const className = ["langpicker__option", selected && "is-selected", highlighted && "is-highlighted"]
    .filter(Boolean)
    .join(" ");
  return (
    <li
      id={id}
      role="option"
      aria-selected={selected}
      tabIndex={0}
      className={className}
      data-highlighted={highlighted || undefined}
      onClick={onChoose}
      onKeyDown={onKeyDown}
    >
      <span className="langpicker__flag" aria-hidden="true">
        {flag}
      </span>
      <span className="langpicker__names">
        <span
          className="langpicker__native"
          dir={rightToLeft ? "rtl" : undefined}
          style={rightToLeft ? { textAlign: "right" } : undefined}
        >
          <Marked text={primary} search={search} />
        </span>
        <span className="langpicker__english">
          <Marked text={secondary} search={search} />
        </span>
      </span>
      {selected && <Check className="langpicker__check" size={16} aria-hidden="true" />}
    </li>
  );
}
