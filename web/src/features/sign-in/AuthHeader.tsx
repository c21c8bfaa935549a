import { Globe } from "lucide-react";
import type { Translate } from "../../shared/i18n";

const PARTICLES = [0, 1, 2, 3, 4];

/** Emblem, product name and subtitle, over five drifting particles. */
export function AuthHeader({ t, titleId }: { t: Translate; titleId: string }) {
  return (
    <header className="authdlg__header">
      <div className="authdlg__particles" aria-hidden="true">
        {PARTICLES.map((i) => (
          <span key={i} className={`authdlg__particle authdlg__particle--${i}`} />
        ))}
      </div>
      <div className="authdlg__emblem" aria-hidden="true">
        <Globe size={24} />
      </div>
      <h2 id={titleId} className="authdlg__title">
        Tessam <span className="authdlg__network">{t("global_network")}</span>
      </h2>
      <p className="authdlg__subtitle">{t("auth_subtitle")}</p>
    </header>
  );
}
