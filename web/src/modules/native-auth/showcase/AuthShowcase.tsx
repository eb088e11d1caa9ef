import { useEffect, useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button, PauseIcon, PlayIcon } from '../../../ui';
import { GlyphField } from './GlyphField';
import { nextPhase, phaseDuration, phaseReached, TYPING_INTERVAL_MS, type ShowcasePhase } from './showcasePhases';
import { usePlaybackAllowed } from './usePlaybackAllowed';

const STILL_PHASE: ShowcasePhase = 'brief';

/** The login page's looping example of two agents answering one request. */
export function AuthShowcase() {
  const { locale } = useLocale('native-auth');
  // Rebuilt from the start when the language changes.
  return <ShowcasePlayer key={locale} />;
}

function ShowcasePlayer() {
  const { t } = useLocale('native-auth');
  const allowed = usePlaybackAllowed();
  const [paused, setPaused] = useState(false);
  const [phase, setPhase] = useState<ShowcasePhase>('research');
  const [typed, setTyped] = useState(0);
  const followup = t('example.followup');
  const playing = allowed && !paused;

  useEffect(() => {
    if (!playing) return;
    const timer = window.setTimeout(() => {
      setPhase((current) => nextPhase(current));
      setTyped(0);
    }, phaseDuration(phase, [...followup].length));
    return () => window.clearTimeout(timer);
  }, [followup, phase, playing]);

  useEffect(() => {
    if (!playing || phase !== 'draft') return;
    const length = [...followup].length;
    const timer = window.setInterval(() => {
      setTyped((count) => {
        if (count + 1 >= length) window.clearInterval(timer);
        return Math.min(length, count + 1);
      });
    }, TYPING_INTERVAL_MS);
    return () => window.clearInterval(timer);
  }, [followup, phase, playing]);

  const shown: ShowcasePhase = allowed ? phase : STILL_PHASE;
  const reached = (step: ShowcasePhase) => phaseReached(shown, step);
  const draftText = shown === 'draft' && allowed ? [...followup].slice(0, typed).join('') : '';

  return (
    <section className="native-auth-showcase" data-phase={shown} data-playing={playing ? 'true' : 'false'} aria-label={t('example.title')}>
      <GlyphField playing={playing} />
      <div className="native-auth-showcase__content">
        <header className="native-auth-showcase__header">
          <h2>{t('example.title')}</h2>
          <p>{t('example.subtitle')}</p>
        </header>
        <div className="native-auth-showcase__thread" aria-live="off">
          <p className="native-auth-showcase__bubble native-auth-showcase__bubble--user">{t('example.task')}</p>
          <article className="native-auth-showcase__agent">
            <strong>{t('example.researcher')}</strong>
            <p className="native-auth-showcase__muted">{t('example.question')}</p>
            <p className={reached('finding') ? undefined : 'native-auth-showcase__pulse'}>
              {reached('finding') ? t('example.researchFinding') : t('example.researching')}
            </p>
          </article>
          {reached('send') && <p className="native-auth-showcase__bubble native-auth-showcase__bubble--user">{followup}</p>}
          {reached('followup') && (
            <article className="native-auth-showcase__agent">
              <strong>{t('example.writer')}</strong>
              <p className={reached('written') ? undefined : 'native-auth-showcase__pulse'}>
                {reached('written') ? t('example.writingFinding') : t('example.writing')}
              </p>
            </article>
          )}
          {reached('brief') && (
            <article className="native-auth-showcase__result">
              <strong>{t('example.result')}</strong>
              <p>{t('example.conclusion')}</p>
            </article>
          )}
        </div>
        <div className="native-auth-showcase__composer" aria-hidden="true">
          {draftText || <span className="native-auth-showcase__muted">{t('example.placeholder')}</span>}
        </div>
        {allowed && (
          <Button
            variant="ghost"
            size="sm"
            className="native-auth-showcase__toggle"
            aria-label={paused ? t('example.resume') : t('example.pause')}
            onClick={() => setPaused((value) => !value)}
          >
            {paused ? <PlayIcon /> : <PauseIcon />}
          </Button>
        )}
      </div>
    </section>
  );
}
