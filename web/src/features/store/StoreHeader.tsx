// The header every store screen shares: back, a title, and the editor's extra buttons.
import { ArrowLeft } from "lucide-react";
import type { ReactNode } from "react";

interface HeaderProps {
  title: string;
  onBack(): void;
  backLabel: string;
  children?: ReactNode;
}

export function StoreHeader({ title, onBack, backLabel, children }: HeaderProps) {
  return (
    <header className="st-header" data-view-header>
      <button type="button" className="st-back" onClick={onBack}>
        <ArrowLeft size={16} aria-hidden /> {backLabel}
      </button>
      <h1 className="st-title">{title}</h1>
      {children ? <div className="st-header__extras">{children}</div> : null}
    </header>
  );
}
