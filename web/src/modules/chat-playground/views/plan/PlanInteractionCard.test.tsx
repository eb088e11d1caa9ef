// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../i18n';
import { sampleInteraction } from '../../model/plan/planFixtures';
import { planInteractionSchema, readPlanPayload, type PlanInteractionPayload } from '../../model/plan/planSchemas';
import { ChatCardsProvider } from '../cards/ChatCardsContext';
import type { PlanCardsContextValue } from './planCardsContext';
import { PlanInteractionCard } from './PlanInteractionCard';

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

const interaction = readPlanPayload(
  planInteractionSchema,
  sampleInteraction([
    { id: 'service', label: 'Which service?', type: 'single_select', required: true, options: [{ id: 'checkout', label: 'checkout' }, { id: 'payment', label: 'payment' }] },
    { id: 'count', label: 'How many pods?', type: 'number', required: true },
  ]),
) as PlanInteractionPayload;

function renderCard(plan: PlanCardsContextValue) {
  return render(
    <ChatCardsProvider value={{ plan }}>
      <PlanInteractionCard interaction={interaction} />
    </ChatCardsProvider>,
  );
}

describe('plan interaction card', () => {
  it('steps through the questions and sends the answers with the chosen action', () => {
    const onPlanInteractionAction = vi.fn();
    renderCard({ onPlanInteractionAction });
    expect(screen.getByText('1 / 2')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Next question' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByRole('button', { name: 'OK' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /2\. payment/ }));
    expect(screen.getByText('2 / 2')).toBeTruthy();
    const ok = screen.getByRole('button', { name: 'OK' }) as HTMLButtonElement;
    expect(ok.disabled).toBe(true);
    fireEvent.change(screen.getByRole('spinbutton'), { target: { value: '3' } });
    fireEvent.click(ok);
    expect(onPlanInteractionAction).toHaveBeenCalledWith(interaction, expect.objectContaining({ id: 'accept' }), { service: 'payment', count: 3 });
  });

  it('asks before leaving plan mode and then interrupts the plan', async () => {
    const onPlanApprovalAction = vi.fn();
    renderCard({ onPlanApprovalAction });
    fireEvent.click(screen.getByRole('button', { name: 'Exit plan mode' }));
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    expect(onPlanApprovalAction).not.toHaveBeenCalled();
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Exit plan mode' }).at(-1) as HTMLElement);
    });
    expect(onPlanApprovalAction).toHaveBeenCalledWith('plan-1', 1, 'interrupt');
  });

  it('keeps its answers in the page’s draft and disables everything once the plan ended', () => {
    const drafts = { ':plan-1:schema-1:1': { values: { service: 'checkout', count: '2' }, fieldTextInputValues: {}, currentStepIndex: 9 } };
    renderCard({ planInteractionDrafts: drafts, onPlanInteractionAction: () => undefined, terminalPlanStatusById: { 'plan-1': 'plan_completed' } });
    expect(screen.getByText('2 / 2')).toBeTruthy();
    expect((screen.getByRole('spinbutton') as HTMLInputElement).value).toBe('2');
    expect((screen.getByRole('button', { name: 'OK' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
